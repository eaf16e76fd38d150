#include "RecordingStarter.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "recording/RecordingDesktop.h"
#include "recording/RecordingStartCountdown.h"
#include "recording/ScreenRecordingStart.h"

#include <QPointer>

#include <algorithm>

namespace {

int startDelaySeconds(const UserDefaults &defaults) {
  return int(std::clamp<qint64>(defaults.integerValue(GlimmoraPreferenceKeys::kRecordingStartDelaySeconds), 0, 3600));
}

}  // namespace

RecordingStarter::RecordingStarter(ScreenRecordingStart &recorder, RecordingStartCountdown &countdown,
                                   RecordingDesktop &desktop, RecordingAreaSelectionPresenter &areaSelection,
                                   const UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_countdown(countdown), m_desktop(desktop),
      m_areaSelection(areaSelection), m_defaults(defaults) {}

void RecordingStarter::startAfterCountdown(std::optional<quint32> countdownDisplay, std::function<void()> start) {
  QPointer<RecordingStarter> self(this);
  m_countdown.run(startDelaySeconds(m_defaults), countdownDisplay, [self, start = std::move(start)](bool proceed) {
    if (self && proceed) start();
  });
}

void RecordingStarter::recordFullscreen(quint32 displayID) {
  startAfterCountdown(displayID, [this, displayID] {
    m_recorder.startRecording({ScreenRecordingSource::Kind::fullscreen, displayID, 0, {}});
  });
}

void RecordingStarter::recordWindow(quint32 windowID) {
  startAfterCountdown(m_desktop.pointerDisplayID(), [this, windowID] {
    m_recorder.startRecording({ScreenRecordingSource::Kind::window, 0, windowID, {}});
  });
}

void RecordingStarter::recordArea(quint32 displayID) {
  QPointer<RecordingStarter> self(this);
  m_areaSelection.selectArea(displayID, [self, displayID](std::optional<QRectF> rect) {
    if (!self || !rect) return;
    self->startAfterCountdown(displayID, [starter = self.data(), displayID, area = *rect] {
      starter->m_recorder.startRecording({ScreenRecordingSource::Kind::area, displayID, 0, area});
    });
  });
}
