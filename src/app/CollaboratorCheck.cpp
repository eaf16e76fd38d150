#include "CollaboratorCheck.h"

#include "app/AppRecording.h"
#include "capture/CaptureCoordinator.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"

#include <initializer_list>
#include <utility>

namespace CollaboratorCheck {

namespace {

using Members = std::initializer_list<std::pair<const char *, bool>>;

void check(QStringList &missing, const char *owner, Members members) {
  for (const auto &[name, bound] : members)
    if (!bound) missing << QLatin1String(owner) + QLatin1Char('.') + QLatin1String(name);
}

}  // namespace

QStringList unbound(const PoboEnvironment &pobo) {
  QStringList missing;
  const PoboPanelServices &panel = pobo.panel;
  check(missing, "PoboPanel",
        {{"items", bool(panel.items)},
         {"refresh", bool(panel.refresh)},
         {"contentChanged", bool(panel.contentChanged)},
         {"thumbnail", bool(panel.thumbnail)},
         {"showTexts", bool(panel.showTexts)},
         {"search", bool(panel.search)},
         {"showLibrary", bool(panel.showLibrary)},
         {"annotate", bool(panel.annotate)},
         {"editVideo", bool(panel.editVideo)},
         {"openImages", bool(panel.openImages)}});

  return missing;
}

QStringList unboundCapture(const CaptureCoordinator &coordinator, const CaptureShelfPresenter &) {
  QStringList missing;
  const CaptureCoordinator::Services &capture = coordinator.services;
  check(missing, "CaptureCoordinator",
        {{"activeDisplayID", bool(capture.activeDisplayID)},
         {"countdown", bool(capture.countdown)},
         {"startSourceProbe", bool(capture.startSourceProbe)},
         {"captureFullscreen", bool(capture.captureFullscreen)},
         {"captureWindow", bool(capture.captureWindow)},
         {"captureArea", bool(capture.captureArea)},
         {"captureTextArea", bool(capture.captureTextArea)},
         {"recognizeText", bool(capture.recognizeText)},
         {"importScreenshot", bool(capture.importScreenshot)},
         {"setPageURL", bool(capture.setPageURL)},
         {"pageURL", bool(capture.pageURL)},
         {"playCaptureSound", bool(capture.playCaptureSound)},
         {"beep", bool(capture.beep)},
         {"setClipboardText", bool(capture.setClipboardText)},
         {"placeShelf", bool(capture.placeShelf)},
         {"addToShelf", bool(capture.addToShelf)},
         {"showShelf", bool(capture.showShelf)},
         {"beginFullscreenRecording", bool(capture.beginFullscreenRecording)},
         {"beginWindowRecording", bool(capture.beginWindowRecording)},
         {"beginAreaRecording", bool(capture.beginAreaRecording)},
         {"selectRecordingArea", bool(capture.selectRecordingArea)},
         {"toggleRecordingBar", bool(capture.toggleRecordingBar)}});
  return missing;
}

QStringList unboundRecording(const AppRecording &recording) {
  QStringList missing;
  const ScreenRecordingServices &services = recording.recorder().services;
  check(missing, "ScreenRecordingManager",
        {{"activeDisplayID", bool(services.activeDisplayID)},
         {"placeShelf", bool(services.placeShelf)},
         {"showRecordingBar", bool(services.showRecordingBar)},
         {"hideRecordingBar", bool(services.hideRecordingBar)},
         {"showAreaOutline", bool(services.showAreaOutline)},
         {"removeAreaOutline", bool(services.removeAreaOutline)},
         {"captureSource", bool(services.captureSource)},
         {"beginTeleprompterSession", bool(services.beginTeleprompterSession)},
         {"setSpeechPaused", bool(services.setSpeechPaused)},
         {"ingestMicrophone", bool(services.ingestMicrophone)},
         {"endTeleprompterSession", bool(services.endTeleprompterSession)}});
  const RecordingBarPresenter &bar = recording.bar();
  check(missing, "RecordingBarPresenter",
        {{"panel.isVisible", bool(bar.panel.isVisible)},
         {"panel.place", bool(bar.panel.place)},
         {"panel.standsOn", bool(bar.panel.standsOn)},
         {"panel.present", bool(bar.panel.present)},
         {"panel.orderOut", bool(bar.panel.orderOut)},
         {"panel.placeOutside", bool(bar.panel.placeOutside)},
         {"activeDisplayID", bool(bar.services.activeDisplayID)},
         {"cancelCountdown", bool(bar.services.cancelCountdown)},
         {"isTargeting", bool(bar.services.isTargeting)},
         {"cancelTargeting", bool(bar.services.cancelTargeting)}});
  return missing;
}

}  // namespace CollaboratorCheck
