#pragma once

#include "platform/CameraSource.h"
#include "recording/RecordingBarPanel.h"
#include "recording/RecordingBarPresenter.h"
#include "ui/DynamicColor.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class BarTooltipModel;
class CaptureCountdownPresenter;
class CameraRecordingManager;
class RecordingAlerts;
class RecordingDesktop;
class RecordingStartCountdown;
class RecordingTargeting;
class RecordingSourceCatalog;
class RecordingStarter;
class RecordingSourceTargetPresenter;
class ScreenRecordingManager;
class UserDefaults;
class QLabel;
class QHBoxLayout;
class QMenu;
class QVariantAnimation;

// What the bar shows and acts on; every one outlives the bar.
struct RecordingBarContext {
  ScreenRecordingManager &recorder;
  RecordingSourceCatalog &catalog;
  RecordingBarPresenter &presenter;
  RecordingSourceTargetPresenter &target;
  // Recordings start through the starter; the picker rests while the countdown runs.
  RecordingStarter &starter;
  CaptureCountdownPresenter &countdown;
  // The camera's preview follows the picker's camera choice.
  CameraRecordingManager &camera;
  // Where the picker explains a refused camera or microphone.
  RecordingAlerts &alerts;
  // Where the picker's inputs, the teleprompter and the own-windows switch are stored.
  UserDefaults &defaults;
};

// A round icon button of the recording bar: a hover disc behind a drawn
// symbol; its title is the tooltip the bar shows and its accessible name.
class RecordingBarTeleprompter;

class RecordingBarButton final : public QAbstractButton {
  Q_OBJECT
public:
  enum class Symbol {
    pause, play, restart, stop, trash, display, window, area, teleprompter, close,
    camera, cameraOff, microphone, microphoneOff, speaker, speakerOff, timer, progress, warning
  };
  RecordingBarButton(QString id, Symbol symbol, DynamicColor tint, QWidget *parent = nullptr);
  void setSymbol(Symbol symbol);
  // The title is the tooltip text; the bar's tooltip model shows it.
  void setTitle(const QString &title);
  [[nodiscard]] const QString &title() const { return m_title; }
  void setTooltipModel(BarTooltipModel *model) { m_tooltip = model; }
  void endHover() { setHovering(false); }
  [[nodiscard]] Symbol symbol() const { return m_symbol; }
  // A selected control shows its disc without hover.
  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return m_selected; }
  void setTint(const DynamicColor &tint);
  [[nodiscard]] QSize sizeHint() const override { return {40, 40}; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void setHovering(bool hovering);
  [[nodiscard]] QRectF frameInBar() const;

  QString m_id;
  QString m_title;
  BarTooltipModel *m_tooltip = nullptr;
  Symbol m_symbol;
  DynamicColor m_tint;
  bool m_hovered = false;
  bool m_selected = false;
};

// The row of a running recording: the elapsed time and pause or resume,
// start over, stop and save, and discard. Follows the recording manager.
class RecordingSessionControls final : public QWidget {
  Q_OBJECT
public:
  explicit RecordingSessionControls(ScreenRecordingManager &recorder, QWidget *parent = nullptr);
  // Reads the manager's state and time again.
  void refresh();

  RecordingBarButton *pauseResume = nullptr;
  RecordingBarButton *restart = nullptr;
  RecordingBarButton *stop = nullptr;
  RecordingBarButton *discard = nullptr;
  QLabel *elapsed = nullptr;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  ScreenRecordingManager &m_recorder;
  bool m_paused = false;
};

// The row before a recording: what to record, and closing the bar.
class RecordingPickerControls final : public QWidget {
  Q_OBJECT
public:
  explicit RecordingPickerControls(const RecordingBarContext &context, QWidget *parent = nullptr);

  RecordingBarButton *display = nullptr;
  RecordingBarButton *window = nullptr;
  RecordingBarButton *area = nullptr;
  RecordingBarButton *camera = nullptr;
  RecordingBarButton *microphone = nullptr;
  RecordingBarButton *systemAudio = nullptr;
  RecordingBarButton *teleprompter = nullptr;
  RecordingBarButton *timer = nullptr;
  RecordingBarButton *close = nullptr;

  // The menus of the input controls, as they would open now.
  [[nodiscard]] QMenu *makeCameraMenu();
  [[nodiscard]] QMenu *makeMicrophoneMenu();
  [[nodiscard]] QMenu *makeTimerMenu();
  // The display control's menu when no display can be recorded.
  [[nodiscard]] QMenu *makeSourcesFailureMenu();
  // Reads the chosen inputs again.
  void refreshInputs();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void popUp(QMenu *menu, RecordingBarButton *button);
  RecordingBarContext m_context;
  QList<CameraDeviceInfo> m_cameras;
  void showWindowMenu();
  void startAreaRecording();
  void refreshSources();
};

class InspectorToggle;

// The strip under the picker row while the application's own windows are
// set to be captured, with the switch that hides them again.
class RecordingBarBanner final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 36;
  explicit RecordingBarBanner(UserDefaults &defaults, QWidget *parent = nullptr);
  [[nodiscard]] InspectorToggle *toggle() const { return m_toggle; }
  // Shows the stored setting.
  void refresh();

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  UserDefaults &m_defaults;
  InspectorToggle *m_toggle = nullptr;
};

// The floating bar: a borderless tool window near the bottom of the active
// display, above other windows on every desktop. Only the bar itself takes
// clicks; the transparent rest of the panel lets them through.
class RecordingBarWindow final : public QWidget {
  Q_OBJECT
public:
  static constexpr QSize kPanelSize{760, 408};
  static constexpr int kSpaceUnderBar = 56;
  static constexpr int kBarLift = 48;
  static constexpr int kRowHeight = 52;
  static constexpr int kTeleprompterPanelWidth = 380;
  // Switching modes and opening or closing the teleprompter panel.
  static constexpr int kModeChangeMilliseconds = 340;

  explicit RecordingBarWindow(const RecordingBarContext &context, QWidget *parent = nullptr);
  // Where the panel goes on a screen whose visible frame is given.
  [[nodiscard]] static QRect placement(const QRect &visibleFrame);
  // Where the panel's top-left corner goes so that its bar (at `barInPanel`),
  // with room for its tooltip above, lies wholly inside one of the visible
  // frames and outside the recorded area. Tried in order, frame by frame: the
  // usual place, just below the recorded area, just above it. Nothing when no
  // frame has room.
  [[nodiscard]] static std::optional<QPoint> placementOutside(const QRect &barInPanel, const QRectF &recorded,
                                                              const QList<QRect> &visibleFrames);

  [[nodiscard]] QWidget *bar() const { return m_bar; }
  [[nodiscard]] RecordingSessionControls *sessionControls() const { return m_session; }
  [[nodiscard]] RecordingPickerControls *pickerControls() const { return m_picker; }
  [[nodiscard]] RecordingBarTeleprompter *teleprompterPanel() const { return m_prompter; }
  [[nodiscard]] RecordingBarBanner *banner() const { return m_banner; }
  [[nodiscard]] BarTooltipModel *tooltip() const { return m_tooltip; }
  // Where the tooltip pill stands, in the panel; empty while none shows.
  [[nodiscard]] QRect tooltipRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void applyMode(bool animated);
  void layOutBar();
  // `region` with `surface` in it cut to its rounded shape, where no compositor runs.
  [[nodiscard]] QRegion shaped(const QRegion &region, const QRectF &surface, double radius) const;
  // Animates the glass from where it stood, fading `incoming` in.
  void startMorph(const QRectF &from, double fromRadius, QWidget *incoming);
  void stepMorph(double progress);
  void clearFades();
  [[nodiscard]] QFont tooltipFont() const;
  void markStickyAndAbove();

  RecordingBarPresenter &m_presenter;
  UserDefaults &m_defaults;
  QWidget *m_bar = nullptr;
  BarTooltipModel *m_tooltip = nullptr;
  QHBoxLayout *m_row = nullptr;
  RecordingSessionControls *m_session = nullptr;
  RecordingPickerControls *m_picker = nullptr;
  RecordingBarTeleprompter *m_prompter = nullptr;
  RecordingBarBanner *m_banner = nullptr;
  // The glass behind the bar and its open panel: where it stands now, and
  // where it is going while a change animates.
  QVariantAnimation *m_morph = nullptr;
  QRectF m_shownSurface;
  double m_shownRadius = 16;
  // Whether a compositing manager ran when the window was made.
  bool m_composited = false;
  QRectF m_targetSurface;
  double m_targetRadius = 16;
  QRectF m_morphFrom;
  double m_morphFromRadius = 16;
  std::optional<QPoint> m_dragOffset;
};

// The recording bar: its presenter, and the window it shows, made at first
// use and gone before the presenter.
class RecordingBarWindowOwner final : public RecordingBarPanel {
public:
  // The presenter's neighbours, and what the window shows and acts on; every one outlives the bar.
  RecordingBarWindowOwner(ScreenRecordingManager &recorder, RecordingSourceCatalog &catalog, CameraRecordingManager &camera,
                          RecordingDesktop &desktop, RecordingStartCountdown &startCountdown,
                          RecordingTargeting &targeting, RecordingSourceTargetPresenter &target, RecordingStarter &starter,
                          CaptureCountdownPresenter &countdown, RecordingAlerts &alerts, UserDefaults &defaults);
  ~RecordingBarWindowOwner() override;
  RecordingBarWindowOwner(const RecordingBarWindowOwner &) = delete;
  RecordingBarWindowOwner &operator=(const RecordingBarWindowOwner &) = delete;

  [[nodiscard]] RecordingBarPresenter &presenter() { return m_presenter; }
  // The bar, once made.
  [[nodiscard]] RecordingBarWindow *window() const { return m_window.data(); }

  [[nodiscard]] bool isVisible() const override;
  void place(std::optional<quint32> displayID) override;
  [[nodiscard]] bool standsOn(std::optional<quint32> displayID) const override;
  void present() override;
  void orderOut() override;
  bool placeOutside(const QRectF &recordedArea) override;

private:
  [[nodiscard]] RecordingBarWindow &ensureWindow();

  RecordingBarPresenter m_presenter;
  RecordingBarContext m_context;
  QPointer<RecordingBarWindow> m_window;
};
