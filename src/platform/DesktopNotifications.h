#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

// Notifications through the desktop's notification server
// ("org.freedesktop.Notifications"). Clicking a notification that carries
// the default action emits activated() with the hints it was posted with.
// GUI thread.
class DesktopNotifications final : public QObject {
  Q_OBJECT
public:
  explicit DesktopNotifications(QString applicationName, QObject *parent = nullptr);

  // Posts a notification with a default action that carries `filePath`;
  // false when there is no session bus.
  bool notify(const QString &title, const QString &body, const QString &filePath);

Q_SIGNALS:
  // The user clicked a notification of this object.
  void activated(const QString &filePath);

private Q_SLOTS:
  void onActionInvoked(uint id, const QString &action);

private:

  QString m_applicationName;
  QHash<uint, QString> m_filePaths;
};
