#include "IntentsAdaptor.h"

#include "app/GlimmoraIntents.h"
#include "app/IntentDisplays.h"
#include "app/IntentRecorder.h"
#include "app/LaunchTurns.h"

#include <QDBusConnection>

namespace {

template <typename T>
void reply(const QDBusMessage &request, const GlimmoraIntents::Result<T> &result) {
  QDBusMessage answer;
  if (const auto *error = std::get_if<GlimmoraIntentError>(&result))
    answer = request.createErrorReply(dbusErrorName(*error), message(*error));
  else if (const auto *failure = std::get_if<Failure>(&result))
    answer = request.createErrorReply(dbusErrorName(*failure), failure->message);
  else if constexpr (std::is_same_v<T, QUrl>)
    answer = request.createReply(std::get<QUrl>(result).toLocalFile());
  else
    answer = request.createReply(std::get<T>(result));
  QDBusConnection::sessionBus().send(answer);
}

void replyNow(const QDBusMessage &request, std::optional<GlimmoraIntentError> error) {
  request.setDelayedReply(true);
  QDBusConnection::sessionBus().send(error ? request.createErrorReply(dbusErrorName(*error), message(*error))
                                           : request.createReply());
}

}  // namespace

// Shared by every copy of a completion: the first answer lets the launch go on.
std::shared_ptr<std::shared_ptr<void>> IntentsAdaptor::holdLaunch() {
  return std::make_shared<std::shared_ptr<void>>(m_launch.hold());
}

IntentsAdaptor::IntentsAdaptor(QObject *busObject, CaptureCoordinator &capture,
                               IntentRecorder &recorder, const IntentDisplays &displays, LaunchTurns &launch)
    : QDBusAbstractAdaptor(busObject), m_capture(capture), m_recorder(recorder), m_displays(displays), m_launch(launch) {}

QString IntentsAdaptor::TakeFullScreenScreenshot(const QDBusMessage &message) {
  message.setDelayedReply(true);
  GlimmoraIntents::takeFullScreenScreenshot(m_capture, [message, hold = holdLaunch()](const GlimmoraIntents::Result<QUrl> &result) {
    reply(message, result);
    hold->reset();
  });
  return {};
}

QString IntentsAdaptor::TakeWindowScreenshot(const QDBusMessage &message) {
  message.setDelayedReply(true);
  GlimmoraIntents::takeWindowScreenshot(m_capture, [message, hold = holdLaunch()](const GlimmoraIntents::Result<QUrl> &result) {
    reply(message, result);
    hold->reset();
  });
  return {};
}

QString IntentsAdaptor::TakeAreaScreenshot(const QDBusMessage &message) {
  message.setDelayedReply(true);
  GlimmoraIntents::takeAreaScreenshot(m_capture, [message, hold = holdLaunch()](const GlimmoraIntents::Result<QUrl> &result) {
    reply(message, result);
    hold->reset();
  });
  return {};
}

QString IntentsAdaptor::CaptureText(const QDBusMessage &message) {
  message.setDelayedReply(true);
  GlimmoraIntents::captureText(m_capture, [message, hold = holdLaunch()](const GlimmoraIntents::Result<QString> &result) {
    reply(message, result);
    hold->reset();
  });
  return {};
}

void IntentsAdaptor::StartScreenRecording(const QDBusMessage &message) {
  replyNow(message, GlimmoraIntents::startScreenRecording(m_recorder, m_displays));
}

void IntentsAdaptor::StopScreenRecording(const QDBusMessage &message) {
  replyNow(message, GlimmoraIntents::stopScreenRecording(m_recorder));
}

void IntentsAdaptor::ToggleScreenRecording(const QDBusMessage &message) {
  replyNow(message, GlimmoraIntents::toggleScreenRecording(m_recorder, m_displays));
}
