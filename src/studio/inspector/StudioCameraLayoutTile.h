#pragma once

#include "studio/inspector/MiniatureDrawings.h"
#include "studio/lanes/RecordingCameraLayout.h"
#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "ui/KitButton.h"

#include <functional>
#include <optional>
#include <utility>

class QVariantAnimation;
class SpringAnimator;

// Where the window and the camera sit on a miniature stage.
struct MiniatureFrame {
  QRectF screenRect;
  double screenOpacity = 1;
  QRectF cameraRect;
  double cameraRadius = 0;
  double cameraOpacity = 0;
  double cutout = 0;
  double floats = 0;  // 1 = the camera floats over the screen as a bubble

  [[nodiscard]] RecordingCameraLayoutFrame layoutFrame() const;
  // Blends with the canvas's layout-frame blend; `floats` follows linearly.
  [[nodiscard]] static MiniatureFrame blend(const MiniatureFrame &start, const MiniatureFrame &target, double progress);
  // Both rectangles with their edges on device pixels.
  [[nodiscard]] MiniatureFrame snapped(double displayScale) const;

  bool operator==(const MiniatureFrame &) const = default;
};

// The schematic placement of each layout kind on a stage of `size`, whose own
// corners have radius `outerRadius`. Only kind, corner, shape, side and
// placement enter; sizes are the miniature's own.
struct MiniatureGeometry {
  QSizeF size;
  double outerRadius = 10;

  [[nodiscard]] double minSide() const;
  [[nodiscard]] double inset() const;
  [[nodiscard]] QRectF stage() const;  // the stage less the inset
  [[nodiscard]] double margin() const;

  [[nodiscard]] MiniatureFrame frame(const RecordingCameraLayout &layout) const;
  [[nodiscard]] std::pair<QRectF, double> cornerCamera(const RecordingCameraLayout &layout) const;
  // Screen, then camera.
  [[nodiscard]] std::pair<QRectF, QRectF> splitRects(const RecordingCameraLayout &layout) const;
  [[nodiscard]] QRectF cutoutBust(const RecordingCameraLayout &layout) const;
  [[nodiscard]] double concentricRadius(const QRectF &rect) const;
};

// One miniature of a layout, part way through a morph from `source` while
// phase − morphStart runs from 0 to 1.
struct MiniatureScene {
  RecordingCameraLayout layout;
  std::optional<RecordingCameraLayout> source;
  double morphStart = 0;
  double phase = 0;
  bool isSelected = false;
  double outerRadius = 10;
  bool isDark = false;
  double displayScale = 1;

  // Fast at first, settling softly: 0 at 0, exactly 1 at 1.
  [[nodiscard]] static double easedProgress(double progress);
  [[nodiscard]] MiniatureFrame shownFrame(QSizeF stage) const;
  [[nodiscard]] std::optional<QRectF> windowObstruction(const MiniatureFrame &frame) const;
  // Draws the stage of `size` with its top-left corner at the painter's origin.
  void paint(QPainter &painter, QSizeF size) const;
};

// The layout as a tile of `preset` shows it: the preset's kind and shape on
// the layout's corner, side and placement, with fixed sizes.
[[nodiscard]] RecordingCameraLayout miniatureDisplayLayout(const RecordingCameraLayout &layout,
                                                           const RecordingCameraLayout &preset);

// A camera-layout preset as a live miniature with its title below; the
// miniature morphs whenever the edited layout changes how it looks.
class StudioCameraLayoutTile final : public KitButton {
  Q_OBJECT
public:
  static constexpr qreal kOuterRadius = 10;
  static constexpr qreal kMargin = 2.5;
  static constexpr qreal kSpacing = 6;
  static constexpr int kMorphMilliseconds = 550;

  StudioCameraLayoutTile(RecordingCameraLayout preset, RecordingCameraLayout current, qreal aspectRatio,
                         std::function<void()> action, QWidget *parent = nullptr);
  ~StudioCameraLayoutTile() override;

  [[nodiscard]] const RecordingCameraLayout &preset() const { return m_preset; }
  [[nodiscard]] const RecordingCameraLayout &current() const { return m_current; }
  // A new edited layout; morphs from the old one's look.
  void setCurrent(const RecordingCameraLayout &current);
  void setAspectRatio(qreal aspectRatio);
  void setActionHandler(std::function<void()> action);
  void morph(const RecordingCameraLayout &source);

  [[nodiscard]] bool isSelected() const { return m_current.matches(m_preset); }
  [[nodiscard]] MiniatureScene scene() const;
  [[nodiscard]] double phase() const { return m_shownPhase; }
  [[nodiscard]] double morphStart() const { return m_morphStart; }
  [[nodiscard]] std::optional<RecordingCameraLayout> morphSource() const { return m_morphSource; }
  [[nodiscard]] bool isMorphing() const;
  [[nodiscard]] QRectF miniatureRect() const;
  [[nodiscard]] double pressScale() const;
  [[nodiscard]] double borderOpacity() const;
  [[nodiscard]] double ringOpacity() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void nextCheckState() override {}
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  [[nodiscard]] qreal titleHeight() const;
  void refreshSelection(bool animated);
  void animateHover();

  RecordingCameraLayout m_preset;
  RecordingCameraLayout m_current;
  qreal m_aspectRatio;
  double m_phase = 0;  // where the latest morph ends
  double m_shownPhase = 0;
  double m_morphStart = 0;
  std::optional<RecordingCameraLayout> m_morphSource;
  QVariantAnimation *m_morphAnimation;
  QVariantAnimation *m_hoverAnimation;
  QVariantAnimation *m_selectionAnimation;
  SpringAnimator *m_pressScale;
  double m_borderOpacity = 0.07;
  double m_ringOpacity = 0;
};
