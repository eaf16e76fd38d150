#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kNotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

DesktopNotifications::DesktopNotifications(QString applicationName, QObject *parent)
    : QObject(parent), m_applicationName(std::move(applicationName)) {
  QDBusConnection::sessionBus().connect(kNotificationService, kNotificationPath, kNotificationService,
                                        QStringLiteral("ActionInvoked"), this,
                                        SLOT(onActionInvoked(uint, QString)));
}

bool DesktopNotifications::notify(const QString &title, const QString &body, const QString &filePath) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kNotificationService, kNotificationPath, kNotificationService,
                                                     QStringLiteral("Notify"));
  const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
  // Body text is shown as it is: markup in a file name must not become markup.
  const QString plainBody = body.toHtmlEscaped();
  call << m_applicationName << uint(0) << QString() << title << plainBody
       << QStringList{QStringLiteral("default"), QString()} << hints << int(-1);
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, filePath] {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (!reply.isError()) m_filePaths.insert(reply.value(), filePath);
  });
  return true;
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action) {
  if (action != QLatin1String("default")) return;
  const auto found = m_filePaths.constFind(id);
  if (found == m_filePaths.constEnd()) return;
  Q_EMIT activated(*found);
}
