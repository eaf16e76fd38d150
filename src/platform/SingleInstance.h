#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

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
  // The same as prepare() then publish().
  Role claim();

  // The first half of claim(): Secondary when another process owns the
  // service; otherwise exports the application object without taking the name
  // yet, so that adaptors can be attached before any call can arrive.
  Role prepare();
  // The second half: takes the name once the exported object can answer.
  // False (logged) when another process took it meanwhile.
  bool publish();

  // The object exported at kObjectPath; other D-Bus interfaces attach adaptors to it.
  [[nodiscard]] QObject *busObject() const { return m_busObject; }

  // From a secondary process: asks the primary to open `files` (absolute paths),
  // or to reopen when the list is empty. Fails when the primary could not be
  // reached.
  static Result<void> forward(const QStringList &files, const QString &service = kService);

  // From a launch that found its data folder held by another process (see
  // DataFolderLock): forwards as above when that process owns the service on
  // this session bus, waiting up to `timeoutMs` for it to claim it (it may be
  // starting). Fails when it is not reachable here: another session's bus, no
  // bus, or another process owns the service.
  static Result<void> forwardToHolder(const QStringList &files,
                                      const std::function<std::optional<qint64>()> &holderProcessID, int timeoutMs,
                                      const QString &service = kService);

Q_SIGNALS:
  void openFilesRequested(const QList<QUrl> &urls);
  void reopenRequested();

private:
  QString m_service;
  QObject *m_busObject = nullptr;
  bool m_ownsService = false;
};
