#include "RecordingBarPresenter.h"

#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPanel.h"
#include "recording/RecordingDesktop.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingStartCountdown.h"
#include "recording/RecordingTargeting.h"
#include "recording/ScreenRecordingCaptureOptions.h"
#include "recording/ScreenRecordingManager.h"

#include <QTimer>

RecordingBarPresenter::RecordingBarPresenter(ScreenRecordingManager &recorder, RecordingSourceCatalog &catalog,
                                             CameraRecordingManager &camera, RecordingDesktop &desktop,
                                             RecordingStartCountdown &countdown, RecordingTargeting &targeting,
                                             RecordingBarPanel &panel, const UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_catalog(catalog), m_camera(camera), m_desktop(desktop),
      m_countdown(countdown), m_targeting(targeting), m_panel(panel), m_defaults(defaults) {}

bool RecordingBarPresenter::isVisible() const { return m_panel.isVisible(); }

void RecordingBarPresenter::toggle() {
  ScreenRecordingManager &manager = m_recorder;
  if (manager.state() != ScreenRecordingState::idle) {
    // The bar gave way to what is recorded: the hot key is the way out.
    if (m_hasGivenWay) {
      manager.stopRecording();
      return;
    }
    // A recording under way keeps its controls: Stop, Pause and Discard stay
    // reachable and no second recording can be set up.
    showRecording(manager.displayID());
    return;
  }
  if (isVisible() && m_mode == Mode::picker)
    hide();
  else
    showPicker();
}

void RecordingBarPresenter::showPicker() {
  m_catalog.refresh();
  setMode(Mode::picker, false);
  const std::optional<quint32> displayID = m_desktop.frontDisplayID();
  m_panel.place(displayID);
  m_panel.present();
  warmCameraPreviewIfEnabled(displayID);
  // The movie module takes a noticeable moment to load: loaded while the user
  // picks a source, it is not on the recording's start.
  m_recorder.prepareMediaModule();
}

void RecordingBarPresenter::showRecording(std::optional<quint32> displayID) {
  m_targeting.cancelTargeting();
  const std::optional<QRectF> recorded = m_recorder.recordedArea();
  // X11 cannot leave the bar out of the recording: it must stand elsewhere.
  if (recorded) {
    setTeleprompterOpen(false, false);
    setMode(Mode::recording, false);
    m_hasGivenWay = !m_panel.placeOutside(*recorded);
    if (m_hasGivenWay) {
      m_panel.orderOut();
      return;
    }
  } else if (isVisible() && m_panel.standsOn(displayID)) {
    setTeleprompterOpen(false, true);
    setMode(Mode::recording, true);
  } else {
    setTeleprompterOpen(false, false);
    setMode(Mode::recording, false);
    m_panel.place(displayID);
  }
  m_panel.present();
}

void RecordingBarPresenter::hide() {
  m_hasGivenWay = false;
  if (m_mode == Mode::picker) m_countdown.cancel();
  m_targeting.cancelTargeting();
  m_panel.orderOut();
  setMode(Mode::picker, false);
  setTeleprompterOpen(false, false);
}

void RecordingBarPresenter::toggleTeleprompter() {
  setTeleprompterOpen(!m_isTeleprompterOpen, true);
  if (m_isTeleprompterOpen) m_panel.present();
}

void RecordingBarPresenter::closeTeleprompter() { setTeleprompterOpen(false, true); }

void RecordingBarPresenter::cancelOperation() {
  if (m_mode == Mode::recording) return;
  if (m_isTeleprompterOpen) {
    closeTeleprompter();
  } else if (m_targeting.isTargeting()) {
    m_targeting.cancelTargeting();
  } else {
    hide();
    m_camera.stopPreview();
  }
}

bool RecordingBarPresenter::containsPanelPoint(QPointF point) const {
  if (m_barFrameInPanel.contains(point)) return true;
  if (m_mode == Mode::recording) return false;
  if (!m_defaults.boolValue(AppWindowSharing::kIncludeInCapturesKey)) return false;
  return m_visibilityBannerFrameInPanel.contains(point);
}

void RecordingBarPresenter::setBarFrameInPanel(const QRectF &frame) {
  if (frame == m_barFrameInPanel) return;
  m_barFrameInPanel = frame;
  Q_EMIT barFrameInPanelChanged();
}

void RecordingBarPresenter::setVisibilityBannerFrameInPanel(const QRectF &frame) {
  m_visibilityBannerFrameInPanel = frame;
}

void RecordingBarPresenter::setMode(Mode mode, bool animated) {
  if (mode == m_mode) return;
  m_mode = mode;
  Q_EMIT modeChanged(animated);
}

void RecordingBarPresenter::setTeleprompterOpen(bool open, bool animated) {
  if (open == m_isTeleprompterOpen) return;
  m_isTeleprompterOpen = open;
  Q_EMIT teleprompterOpenChanged(animated);
}

void RecordingBarPresenter::warmCameraPreviewIfEnabled(std::optional<quint32> displayID) {
  const QString deviceID = m_defaults.string(RecordingPreferenceKeys::kCameraDeviceID).value_or(QString());
  if (deviceID.isEmpty()) return;
  m_camera.startPreview(deviceID, displayID, [](bool) {});
}
