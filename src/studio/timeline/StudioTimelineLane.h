#pragma once

#include "studio/timeline/StudioLaneTransition.h"
#include "studio/timeline/StudioPaintLayer.h"
#include "studio/timeline/StudioTimelineScale.h"
#include "ui/DynamicColor.h"

#include <QPainterPath>
#include <QUuid>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class MotionTransaction;
class QMenu;
class RecordingStudioModel;
class SpringAnimator;
struct SpringAnimation;
struct StudioBlockStyle;

// One item of a lane as the lane draws it.
struct StudioLaneBlock {
  QUuid id;
  double editorStart = 0;
  double editorEnd = 0;
  const StudioBlockStyle *style = nullptr;
  QString systemImage;
  QString title;
  QString help;
  // A quieter word after the title on a wide block (a zoom's focus).
  QString detail;
  bool isSelected = false;
  bool isHatched = false;
  // Drawn greyed (a zoom that is off).
  bool isMuted = false;
  bool operator==(const StudioLaneBlock &) const = default;
};

enum class StudioLaneEdit { move, leading, trailing };

// What differs between the lanes of items (zooms, camera layouts, texts,
// images and effects, audio): their blocks and what a gesture does to the
// model. A gesture is one edit: begin takes the model's snapshot of the lane,
// edit changes the item live from where it began, end closes the undo step.
class StudioLaneSource {
public:
  virtual ~StudioLaneSource() = default;

  [[nodiscard]] virtual StudioTrack track() const = 0;
  [[nodiscard]] virtual std::vector<StudioLaneBlock> blocks() const = 0;
  [[nodiscard]] virtual double blockHeight() const { return 22; }
  [[nodiscard]] virtual double minimumWidth() const { return 16; }
  // Widths from which the symbol and the title show.
  [[nodiscard]] virtual double symbolWidth() const { return 30; }
  [[nodiscard]] virtual double titleWidth() const { return 56; }
  [[nodiscard]] virtual double detailWidth() const { return 120; }
  // Whether the label row sits in the middle of the block rather than at its leading edge.
  [[nodiscard]] virtual bool centresLabel() const { return false; }
  // The label's symbol against the block's ink: most lanes set it back a little.
  [[nodiscard]] virtual double symbolOpacity() const { return 0.8; }
  // The whole lane's opacity: a lane whose items have no effect now is drawn faded.
  [[nodiscard]] virtual double opacity() const { return 1; }
  // Seconds at a block's start over which its item blends in, shaded as a
  // ramp on the leading edge (0: none).
  [[nodiscard]] virtual double blendSeconds() const { return 0; }
  // Travel before a drag of that kind starts.
  [[nodiscard]] virtual double dragThreshold(StudioLaneEdit kind) const { return kind == StudioLaneEdit::move ? 2 : 0; }
  // A short block at the end is pushed back into the content (not for audio).
  [[nodiscard]] virtual bool keepsBlocksInContent() const { return true; }

  virtual void select(const QUuid &id) = 0;
  virtual void beginEdit(const QUuid &id) = 0;
  virtual void edit(StudioLaneEdit kind, double seconds) = 0;
  virtual void endEdit(StudioLaneEdit kind) = 0;
  virtual void fillMenu(QMenu &menu, const QUuid &id) = 0;

  // Dragging across the empty lane adds an item over the range.
  [[nodiscard]] virtual bool addsByDragging() const { return false; }
  [[nodiscard]] virtual std::pair<double, double> pendingRange(double from, double to) const {
    return {std::min(from, to), std::max(from, to)};
  }
  virtual void add(double, double) {}
  // A dragged-out range must be longer than this (editor seconds) to add.
  [[nodiscard]] virtual double shortestAdd() const { return 0.001; }
  [[nodiscard]] virtual DynamicColor pendingTint() const;
  virtual void fillLaneMenu(QMenu &) {}
  // Extra drawing: behind the blocks (marks) and inside one block (waveform).
  virtual void paintLane(QPainter &, const StudioTimelineScale &, const QRectF &, bool /*isDark*/) const {}
  virtual void paintInBlock(QPainter &, const StudioLaneBlock &, const QRectF &, const QColor &, double /*pointsPerSecond*/) const {}
  // Whether paintInBlock draws anything at all.
  [[nodiscard]] virtual bool paintsInBlock() const { return false; }
  // Changes whenever what those two draw changes (marks, waveforms).
  [[nodiscard]] virtual std::size_t decorationKey() const { return 0; }
};

// A lane of blocks on the dock's time scale, as wide as the whole zoomed
// timeline; its parent clips it to the viewport. A press on a block selects
// it, a drag of its body or an edge is one edit, a right click opens its
// menu. On the empty lane a drag adds an item or scrubs the playhead.
// Blocks that an animated action adds, removes or moves (`motion`) come,
// go and glide along its spring; a block's selection and handles change
// with the quick spring. Reduced motion shows every change at once.
class StudioTimelineLane final : public QWidget {
  Q_OBJECT
public:
  StudioTimelineLane(RecordingStudioModel &model, std::unique_ptr<StudioLaneSource> source,
                     const MotionTransaction &motion, QWidget *parent = nullptr);
  ~StudioTimelineLane() override;

  [[nodiscard]] StudioLaneSource &source() const { return *m_source; }
  [[nodiscard]] const std::vector<StudioLaneBlock> &shownBlocks() const { return m_blocks; }
  [[nodiscard]] std::optional<std::pair<double, double>> pendingRange() const { return m_pending; }
  // The opacity the lane is drawn at.
  [[nodiscard]] double shownOpacity() const { return m_opacity; }

  void setScale(const StudioTimelineScale &scale, double scrollX);
  // Reads the blocks again; repaints only what changed.
  void refresh();

  // Geometry, in lane coordinates.
  [[nodiscard]] QRectF blockRect(const StudioLaneBlock &block) const;
  [[nodiscard]] std::optional<QRectF> blockRect(const QUuid &id) const;

  // Where a block is drawn now and how present it is (0 gone, 1 in place):
  // mid-way through a transition these lie between the old and the new.
  struct ShownBlock {
    QRectF rect;
    double presence = 1;
  };
  [[nodiscard]] std::optional<ShownBlock> shownBlock(const QUuid &id) const;
  // Blocks removed by an animated action, drawn while they leave.
  [[nodiscard]] const std::vector<StudioLaneBlock> &leavingBlocks() const { return m_leaving; }
  [[nodiscard]] bool isTransitioning() const;
  // How selected and how far its handles show, each 0…1 (the quick spring's way there).
  [[nodiscard]] double selectionAmount(const QUuid &id) const;
  [[nodiscard]] double handlesAmount(const QUuid &id) const;
  // What the label of a block drawn `width` points wide shows.
  struct Label {
    bool symbol = false;
    bool title = false;
    bool detail = false;
    bool operator==(const Label &) const = default;
  };
  [[nodiscard]] Label label(const StudioLaneBlock &block, double width) const;
  // The width of the blend ramp on a block drawn `width` points wide.
  [[nodiscard]] double blendRampWidth(double width) const;

Q_SIGNALS:
  void scrubbingChanged(bool isScrubbing);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool event(QEvent *event) override;

private:
  struct Press {
    std::optional<QUuid> blockID;
    StudioLaneEdit kind = StudioLaneEdit::move;
    QPointF start;
    double startTime = 0;
    bool dragging = false;
  };
  struct Hit {
    QUuid id;
    StudioLaneEdit kind = StudioLaneEdit::move;
  };

  // The quick springs of a block's selection and handles.
  struct Look {
    bool isSelected = false;
    bool showsHandles = false;
    SpringAnimator *selection = nullptr;
    SpringAnimator *handles = nullptr;
  };

  [[nodiscard]] std::optional<Hit> hit(QPointF point) const;
  [[nodiscard]] bool showsHandles(const StudioLaneBlock &block) const;
  [[nodiscard]] double timeAt(double x) const;
  void paintContent(QPainter &painter, const QRect &area) const;
  void paintBlock(QPainter &painter, const StudioLaneBlock &block, const ShownBlock &shown) const;
  void paintBlockBody(QPainter &painter, const StudioLaneBlock &block, const QRectF &rect) const;
  // A block's rounded outline at `rect`: blocks of one size share one built at the origin.
  [[nodiscard]] QPainterPath blockShape(const QRectF &rect) const;
  [[nodiscard]] ShownBlock shown(const StudioLaneBlock &block) const;
  // Starts the blocks' transition from what is drawn now to `next`.
  void beginTransition(const std::vector<StudioLaneBlock> &next, const SpringAnimation &spring);
  // Sets each block's quick springs going towards its selection and handles.
  void followLooks();
  [[nodiscard]] double lookAmount(const StudioLaneBlock &block, SpringAnimator *Look::*spring, bool state) const;
  void followLook(const QUuid &id, bool Look::*state, SpringAnimator *Look::*spring, bool value);
  // Keeps only the transits of blocks still drawn after a change that did not animate.
  void pruneTransits(const std::vector<StudioLaneBlock> &next);
  // Drawn again from the kept picture at the next paint.
  void redraw(const QRect &rect);
  void setHovered(const std::optional<QUuid> &id);
  void setPending(const std::optional<std::pair<double, double>> &range);
  [[nodiscard]] QRectF pendingRect(const std::pair<double, double> &range) const;

  RecordingStudioModel &m_model;
  std::unique_ptr<StudioLaneSource> m_source;
  const MotionTransaction &m_motion;
  StudioTimelineScale m_scale;
  double m_scrollX = 0;
  std::vector<StudioLaneBlock> m_blocks;
  std::vector<StudioLaneBlock> m_leaving;
  StudioLaneTransition m_transition;
  std::map<QUuid, Look> m_looks;
  std::optional<QUuid> m_hovered;
  std::optional<Press> m_press;
  std::optional<std::pair<double, double>> m_pending;
  bool m_scrubbing = false;
  StudioPaintLayer m_layer;
  std::size_t m_decorationKey = 0;
  // The outlines built during one paint, by size.
  mutable std::map<std::pair<double, double>, QPainterPath> m_shapes;
  double m_opacity = 1;
};
