#include "LauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

LauncherEntry::LauncherEntry(QString desktopFile) : m_appURI(QStringLiteral("application://") + desktopFile) {}

QVariantMap LauncherEntry::properties(std::optional<double> progress) {
  return {{QStringLiteral("progress"), std::clamp(progress.value_or(0.0), 0.0, 1.0)},
          {QStringLiteral("progress-visible"), progress.has_value()}};
}

void LauncherEntry::setProgress(std::optional<double> progress) {
  m_progress = progress;
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/app/glimmora/Glimmora/LauncherEntry"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                   QStringLiteral("Update"));
  signal << m_appURI << properties(progress);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) bus.send(signal);
}
