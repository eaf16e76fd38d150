#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <memory>

class CaptureCoordinator;
class IntentDisplays;
class IntentRecorder;
class LaunchTurns;

// The application's intents on the session bus: interface
// "app.glimmora.Intents" of the application object. Interactive methods answer
// later (a delayed reply), so the event loop never waits for the user.
class IntentsAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "app.glimmora.Intents")
public:
  // The screenshots and the text capture run on `capture`, the recording
  // intents on `recorder` over `displays`. A capture holds back what is left of `launch`
  // until it is answered: the windows the launch opens stay out of its picture.
  IntentsAdaptor(QObject *busObject, CaptureCoordinator &capture, IntentRecorder &recorder, const IntentDisplays &displays,
                 LaunchTurns &launch);

public Q_SLOTS:
  QString TakeFullScreenScreenshot(const QDBusMessage &message);
  QString TakeWindowScreenshot(const QDBusMessage &message);
  QString TakeAreaScreenshot(const QDBusMessage &message);
  QString CaptureText(const QDBusMessage &message);
  void StartScreenRecording(const QDBusMessage &message);
  void StopScreenRecording(const QDBusMessage &message);
  void ToggleScreenRecording(const QDBusMessage &message);

private:
  [[nodiscard]] std::shared_ptr<std::shared_ptr<void>> holdLaunch();

  CaptureCoordinator &m_capture;
  IntentRecorder &m_recorder;
  const IntentDisplays &m_displays;
  LaunchTurns &m_launch;
};
