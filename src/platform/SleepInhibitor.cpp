#include "SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

namespace {

const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

void releaseCookie(quint32 cookie) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("UnInhibit"));
  call << cookie;
  QDBusConnection::sessionBus().send(call);
}

}  // namespace

struct SleepInhibitor::State {
  std::optional<quint32> cookie;
  bool released = false;
};

SleepInhibitor::SleepInhibitor(const QString &reason) : m_state(std::make_shared<State>()) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, QStringLiteral("Inhibit"));
  call << QStringLiteral("Glimmora") << reason;
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [state = m_state](QDBusPendingCallWatcher *w) {
    const QDBusPendingReply<quint32> reply = *w;
    w->deleteLater();
    if (reply.isError()) return;
    // Released before the answer came: give the inhibition back at once.
    if (state->released)
      releaseCookie(reply.value());
    else
      state->cookie = reply.value();
  });
}

SleepInhibitor::~SleepInhibitor() {
  m_state->released = true;
  if (m_state->cookie) releaseCookie(*m_state->cookie);
}
