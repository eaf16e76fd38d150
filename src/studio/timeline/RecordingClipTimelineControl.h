#pragma once

#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/timeline/StudioLaneTransition.h"
#include "studio/timeline/StudioPaintLayer.h"
#include "ui/Motion.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class RecordingTimelineThumbnailStore;
class SpringAnimator;

// The clip lane of the Studio's timeline dock: the clips as filmstrip tiles
// with titles, speed and duration badges and trim grips. It edits nothing
// itself: every gesture is reported through the callbacks, and only a trim
// in progress is previewed on a private copy of the timeline. Clips that an
// animated action splits off, deletes or moves come, go and glide along its
// spring; other changes show at once.
class RecordingClipTimelineControl final : public QWidget {
  Q_OBJECT
public:
  enum class Edge { leading, trailing };
  struct EdgeHit {
    QUuid clipID;
    Edge edge = Edge::leading;
    bool operator==(const EdgeHit &) const = default;
  };
  struct SelectionGeometry {
    QRectF video;
    QRectF outer;
    double radius = 0;
  };
  struct BadgeLayout {
    QRectF frame;
    QString text;
    bool hasSymbol = false;
  };

  explicit RecordingClipTimelineControl(QWidget *parent = nullptr);
  ~RecordingClipTimelineControl() override;

  std::function<void(QUuid)> selectionDidChange;
  std::function<void(double)> playheadDidChange;
  std::function<void(std::optional<double>)> hoverTimeDidChange;
  std::function<void(double)> splitRequested;
  std::function<void()> deleteRequested;
  std::function<void(RecordingClipSegment)> trimDidCommit;
  std::function<void(double factor, double anchorTime)> zoomRequested;
  std::function<void(double)> stepRequested;
  std::function<void(QUuid, double)> speedRequested;
  std::function<void(bool)> scrubbingDidChange;
  // Offered in the menu only while set.
  std::function<void()> resetRequested;

  // Takes the host's values; during a gesture the timeline shown stays the
  // preview. `spring` is the one of the action that made the change, if any.
  void update(const std::optional<QString> &title, const RecordingClipTimeline &timeline, double sourceDuration,
              RecordingTimelineThumbnailStore *thumbnails, const std::optional<QUuid> &selectedClipID,
              double playheadTime, const std::optional<SpringAnimation> &spring = std::nullopt);

  // Where a clip is drawn now and how present it is (0 gone, 1 in place):
  // while clips come, go and glide these lie between the old and the new.
  struct ShownClip {
    QRectF rect;
    double presence = 1;
  };
  [[nodiscard]] std::optional<ShownClip> shownClip(const QUuid &id) const;
  // Clips taken away by an animated action, drawn while they leave.
  [[nodiscard]] const std::vector<RecordingClipSegment> &leavingClips() const { return m_leaving; }
  [[nodiscard]] bool isTransitioning() const { return m_transition.isRunning(); }

  [[nodiscard]] const RecordingClipTimeline &timeline() const { return m_timeline; }
  [[nodiscard]] std::optional<QUuid> selectedClipID() const { return m_selectedClipID; }
  // How far the selection ring has moved over to the selected clip (quick spring, 0…1).
  [[nodiscard]] double selectionAmount() const;
  [[nodiscard]] double playheadTime() const { return m_playheadTime; }
  [[nodiscard]] std::optional<double> hoverTime() const { return m_hoverTime; }
  [[nodiscard]] bool isDragging() const { return m_drag.has_value(); }

  // Geometry shared by drawing and editing, in widget coordinates.
  [[nodiscard]] QRectF laneRect() const;
  [[nodiscard]] double xPosition(double editorTime) const;
  [[nodiscard]] double editorTime(double x) const;
  [[nodiscard]] std::optional<QRectF> clipRect(const QUuid &id) const;
  [[nodiscard]] std::optional<SelectionGeometry> selectionGeometry() const;
  [[nodiscard]] std::optional<EdgeHit> edgeHit(QPointF point) const;
  // The dimming of a clip body (0, 0.06 or 0.16).
  [[nodiscard]] double dimAlpha(const QUuid &id) const;
  // What the clip's badges and title show.
  [[nodiscard]] std::vector<BadgeLayout> badges(const RecordingClipSegment &clip, bool *showsTitle = nullptr) const;

  // The context menu for a point (none outside the clips); opening it selects the clip.
  [[nodiscard]] std::unique_ptr<QMenu> menuFor(QPointF point);

  [[nodiscard]] static QSizeF badgeSize(const QString &text, bool hasSymbol);
  [[nodiscard]] static QString durationText(double seconds);
  // Tile indices of a filmstrip placeholder in a dirty area.
  [[nodiscard]] static std::pair<int, int> tileIndices(const QRectF &clip, double tileWidth, const QRectF &dirty);

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool event(QEvent *event) override;

private:
  struct Drag {
    std::optional<EdgeHit> trim;  // none: scrubbing
    QPointF startPoint;
    RecordingClipTimeline startTimeline;
    std::optional<RecordingClipSegment> startClip;
  };

  void redrawAll();
  void redrawClip(const std::optional<QUuid> &id);
  [[nodiscard]] std::optional<QRectF> clipRect(const RecordingClipTimeline &timeline, const QUuid &id) const;
  // Starts the clips' way from what is drawn now to `next`; false when none moves.
  bool beginTransition(const RecordingClipTimeline &next, const SpringAnimation &spring);
  // What a clip drawn at `shown` covers: its ring, antialiased edge and blur.
  [[nodiscard]] QRectF shownArea(const ShownClip &shown) const;
  // The ring leaves the old clip and comes to the new one with the quick spring.
  void selectClip(const std::optional<QUuid> &id);
  [[nodiscard]] std::optional<SelectionGeometry> selectionGeometry(const std::optional<QUuid> &id) const;
  void drawContent(QPainter &painter, const QRect &area);
  void updateHover(QPointF point, quint64 timestamp, bool forceCallback);
  void clearHover();
  void updateTrim(const EdgeHit &hit, QPointF point);
  [[nodiscard]] std::optional<SelectionGeometry> ringGeometry(const QRectF &video) const;
  [[nodiscard]] std::vector<BadgeLayout> badges(const RecordingClipSegment &clip, const QRectF &rect,
                                                bool *showsTitle) const;
  // One clip drawn at `rect`: its selection ring, filmstrip, grips and badges.
  void drawClip(QPainter &painter, const RecordingClipSegment &clip, const QRectF &rect, const QRectF &dirty,
                double selection);
  void drawThumbnails(QPainter &painter, const QRectF &rect, const RecordingClipSegment &clip, const QRectF &dirty);
  // Pixel columns (left inclusive, right exclusive) over rows top…bottom that thumbnails replace outright.
  struct Replaced {
    int top = 0;
    int bottom = 0;
    std::vector<std::pair<int, int>> columns;
  };
  void drawPlaceholder(QPainter &painter, const QRectF &rect, const QRectF &dirty, const Replaced &replaced);
  // Whether every pixel of a thumbnail is opaque, remembered per picture.
  [[nodiscard]] bool isOpaque(const QImage &image);
  void drawSelectionGrooves(QPainter &painter, const QRectF &video);
  void drawBadges(QPainter &painter, const RecordingClipSegment &clip, const QRectF &rect);
  void drawBadge(QPainter &painter, const BadgeLayout &badge);

  RecordingClipTimeline m_timeline;
  std::vector<RecordingClipSegment> m_leaving;
  StudioLaneTransition m_transition;
  std::optional<QString> m_title;
  double m_sourceDuration = 0;
  QPointer<RecordingTimelineThumbnailStore> m_thumbnails;
  std::optional<QUuid> m_selectedClipID;
  std::optional<QUuid> m_leavingSelection;
  SpringAnimator *m_selectionFade;
  double m_playheadTime = 0;
  std::optional<double> m_hoverTime;
  std::optional<QUuid> m_hoveredClipID;
  std::optional<EdgeHit> m_hoveredEdge;
  std::optional<Drag> m_drag;
  std::optional<double> m_contextTime;
  std::optional<QUuid> m_contextClipID;
  quint64 m_lastHoverCallbackTimestamp = 0;
  bool m_hoverReported = false;
  StudioPaintLayer m_layer;
  QHash<qint64, bool> m_opaque;
};
