#pragma once

#include "studio/timeline/StudioTimelineScale.h"
#include "ui/Motion.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>

class GlassCapsuleButton;
class GlassIconButton;
class QScrollBar;
class RecordingClipTimelineControl;
class SpringAnimator;
class StudioGlideRow;
class RecordingStudioModel;
class StudioTimelineLane;
class UserDefaults;

// The timeline dock at the bottom of the Studio window: transport, edit, add
// and zoom controls over a ruler, a playhead and one lane per track kind. It
// keeps view state only (zoom, scroll, skim, tracks height); every edit goes
// through the model, and the lanes are read again after every change.
// A drag of files over the lanes: which lanes receive them, from when.
struct StudioMediaDrop {
  std::set<StudioTrack> tracks;
  double time = 0;
  bool operator==(const StudioMediaDrop &) const = default;
};

class QMessageBox;
class QMimeData;

class StudioTimelineDock final : public QWidget {
  Q_OBJECT
public:
  static inline const QString kTracksHeightKey = QStringLiteral("StudioTimelineTracksHeight");

  StudioTimelineDock(RecordingStudioModel &model, UserDefaults &defaults, QWidget *parent = nullptr);
  ~StudioTimelineDock() override;

  [[nodiscard]] const StudioTimelineViewState &viewState() const { return m_view; }
  [[nodiscard]] StudioTimelineScale scale() const;
  [[nodiscard]] std::vector<StudioTrack> tracks() const;
  [[nodiscard]] double fullTracksHeight() const;
  [[nodiscard]] double tracksHeight() const;
  [[nodiscard]] double scrollY() const { return m_scrollY; }
  [[nodiscard]] std::optional<double> skimX() const { return m_skimX; }
  [[nodiscard]] bool isScrubbing() const { return m_isScrubbing; }
  [[nodiscard]] bool isAddOpen() const { return m_isAddOpen; }
  // The dock's animated model change: the lanes show what `change` does along
  // the window spring, or at once when motion is reduced at this moment.
  void animated(const std::function<void()> &change);
  [[nodiscard]] MotionTransaction &motion() { return m_motion; }
  // The control row's halves: edit and add controls, zoom controls.
  [[nodiscard]] StudioGlideRow *editControls() const { return m_editCluster; }
  [[nodiscard]] StudioGlideRow *zoomControls() const { return m_zoomCluster; }
  [[nodiscard]] bool canDeleteSelection() const;

  [[nodiscard]] StudioTimelineLane *lane(StudioTrack track) const;
  [[nodiscard]] RecordingClipTimelineControl *clipControl() const { return m_clips; }
  [[nodiscard]] QWidget *lanesViewport() const;
  [[nodiscard]] QWidget *ruler() const;
  [[nodiscard]] QWidget *resizeHandle() const;
  // The grip over the pin's head that scrubs; hidden with the pin.
  [[nodiscard]] QWidget *playheadHandle() const;
  // Hovered, dragged or scrubbing: the pin is enlarged and shows the time.
  [[nodiscard]] bool isPlayheadActive() const;
  // Where the pin is drawn (its final size once it has grown), in dock coordinates.
  [[nodiscard]] QRectF playheadPinFrame() const;
  [[nodiscard]] GlassIconButton *button(const QString &name) const;
  [[nodiscard]] QString timecodeText() const;
  // The hint an empty lane shows.
  [[nodiscard]] std::optional<QString> hint(StudioTrack track) const;
  // How far a lane's hint shows, 0…1: it comes and goes with the action that
  // empties or fills the lane, along the action's spring.
  [[nodiscard]] double hintPresence(StudioTrack track) const;
  // The hint of a lane that a hovering drop would fill.
  [[nodiscard]] static std::optional<QString> dropHint(StudioTrack track);

  // Removes the first selected item: text, image, audio, effect, zoom, layout, clip.
  void deleteSelection();
  void applyZoom(double factor, std::optional<double> anchorTime);
  void fitTimeline();
  [[nodiscard]] double buttonZoomAnchor() const;
  // The tracks area height from a resize drag (0 stored at full height).
  void resizeTracks(double height);
  void keepClipsInView(double height);
  void setAddOpen(bool open);
  [[nodiscard]] const std::optional<StudioMediaDrop> &mediaDrop() const { return m_mediaDrop; }
  // The drop files of these types would make at a lane x; none for a drag without files.
  [[nodiscard]] std::optional<StudioMediaDrop> mediaDropFor(const QMimeData *data, double viewportX) const;
  [[nodiscard]] QMessageBox *importErrorAlert() const { return m_importAlert; }
  // The confirmation of resetting every clip edit, while it shows.
  [[nodiscard]] QMessageBox *resetClipsConfirmation() const { return m_resetClipsConfirmation; }
  // The time under a viewport x of the lanes.
  [[nodiscard]] double timeAtViewportX(double x) const;

Q_SIGNALS:
  void viewChanged();
  // The pin was drawn somewhere else or changed size.
  void playheadPlaced();

protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  class Ruler;
  class Viewport;
  class Playhead;
  class PlayheadHandle;
  class Gutter;
  class ResizeHandle;
  class Timecode;
  friend class Ruler;
  friend class Viewport;
  friend class Playhead;
  friend class PlayheadHandle;
  friend class Gutter;
  friend class ResizeHandle;

  void buildControls();
  void layoutParts();
  void placeClusters();
  void layoutLanes();
  void refreshLanes();
  void refreshControls();
  void refreshTransport();
  // What decides which controls the row shows; a change of it glides them.
  [[nodiscard]] std::vector<bool> clusterKey() const;
  // Starts each lane's hint towards showing or not, as the lane is now.
  void followHints();
  // Where a lane's hint is drawn, in the lanes viewport.
  [[nodiscard]] QRect hintRect(StudioTrack track, const QString &text) const;
  void setSkimX(std::optional<double> x);
  void setScrubbing(bool value);
  void scrollTo(double contentX);
  void setScrollY(double y);
  void playheadMoved();
  void setMediaDrop(const std::optional<StudioMediaDrop> &drop);
  [[nodiscard]] bool acceptsDrops() const;
  void showImportError();
  void confirmResetClips();

  RecordingStudioModel &m_model;
  UserDefaults &m_defaults;
  MotionTransaction m_motion;
  std::vector<bool> m_shownClusterKey;
  StudioTimelineViewState m_view;
  double m_scrollY = 0;
  std::optional<double> m_skimX;
  bool m_isScrubbing = false;
  bool m_isAddOpen = false;
  std::optional<double> m_resizeBase;
  std::optional<StudioMediaDrop> m_mediaDrop;
  // A lane's hint as drawn; its text stays while it fades out.
  struct ShownHint {
    QString text;
    SpringAnimator *presence = nullptr;
  };
  std::map<StudioTrack, ShownHint> m_hints;
  // What the lanes were last laid out for.
  struct LaidOut {
    StudioTimelineScale scale;
    double scrollX = 0;
    double scrollY = 0;
    QSize viewport;
    std::vector<StudioTrack> tracks;
    bool operator==(const LaidOut &) const = default;
  };
  std::optional<LaidOut> m_laidOut;
  QMessageBox *m_importAlert = nullptr;
  QMessageBox *m_resetClipsConfirmation = nullptr;

  QWidget *m_controlRow;
  StudioGlideRow *m_editCluster;
  QWidget *m_transport;
  StudioGlideRow *m_zoomCluster;
  Timecode *m_timecode;
  GlassCapsuleButton *m_fit;
  std::map<QString, QPointer<QWidget>> m_buttons;
  std::vector<QWidget *> m_addTools;
  Ruler *m_ruler;
  Viewport *m_viewport;
  QWidget *m_content;
  Playhead *m_playhead;
  PlayheadHandle *m_playheadHandle;
  Gutter *m_gutter;
  ResizeHandle *m_resizeHandle;
  QScrollBar *m_horizontal;
  std::map<StudioTrack, StudioTimelineLane *> m_lanes;
  RecordingClipTimelineControl *m_clips;
};
