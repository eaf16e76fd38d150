#pragma once

#include <QObject>

class RecordingAreaSelectionPresenter;
class RecordingDesktop;
class RecordingStartCountdown;
class UserDefaults;
class ScreenRecordingStart;

// Starts a recording the way the bar, the pointing cover and the intents ask
// for it: the start countdown, then the recorder. GUI thread.
class RecordingStarter final : public QObject {
  Q_OBJECT
public:
  // Every collaborator outlives the starter.
  RecordingStarter(ScreenRecordingStart &recorder, RecordingStartCountdown &countdown, RecordingDesktop &desktop,
                   RecordingAreaSelectionPresenter &areaSelection, const UserDefaults &defaults,
                   QObject *parent = nullptr);

  // A whole display; the countdown shows on it.
  void recordFullscreen(quint32 displayID);
  // One window; the countdown shows on the display under the pointer.
  void recordWindow(quint32 windowID);
  // An area the user drags on the display first; nothing when no area is chosen.
  void recordArea(quint32 displayID);

private:
  void startAfterCountdown(std::optional<quint32> countdownDisplay, std::function<void()> start);

  ScreenRecordingStart &m_recorder;
  RecordingStartCountdown &m_countdown;
  RecordingDesktop &m_desktop;
  RecordingAreaSelectionPresenter &m_areaSelection;
  const UserDefaults &m_defaults;
};
