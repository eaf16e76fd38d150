#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class QDBusConnection;

// One running application per session: the first process owns the session-bus
// service "app.glimmora.Glimmora" and exports the object "/app/glimmora/Glimmora";
// a later launch hands its files, or a reopen, to that process and exits.
class SingleInstance final : public QObject {
  Q_OBJECT
public:
  static inline const QString kService = QStringLiteral("app.glimmora.Glimmora");
  static inline const QString kObjectPath = QStringLiteral("/app/glimmora/Glimmora");
  static inline const QString kInterface = QStringLiteral("app.glimmora.Application");

  enum class Role {
    Primary,     // this process owns the service
    Secondary,   // another process owns it
    Standalone,  // no session bus: run alone
  };

  // `service` is the bus name to own; tests pass their own.
  explicit SingleInstance(QString service = kService, QObject *parent = nullptr);
  ~SingleInstance() override;

  // Tries to become the primary instance; exports the application object when it does.
  Role claim();

  // The object exported at kObjectPath; other D-Bus interfaces attach adaptors to it.
  [[nodiscard]] QObject *busObject() const { return m_busObject; }

  // From a secondary process: asks the primary to open `files` (absolute paths),
  // or to reopen when the list is empty. False with `error` set when the
  // primary could not be reached.
  static bool forward(const QStringList &files, QString *error = nullptr, const QString &service = kService);

Q_SIGNALS:
  void openFilesRequested(const QList<QUrl> &urls);
  void reopenRequested();

private:
  QString m_service;
  QObject *m_busObject = nullptr;
  bool m_ownsService = false;
};
