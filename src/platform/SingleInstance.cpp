#include "SingleInstance.h"

#include "platform/Log.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {

class ApplicationAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "app.glimmora.Application")
public:
  ApplicationAdaptor(QObject *parent, SingleInstance *owner) : QDBusAbstractAdaptor(parent), m_owner(owner) {}

public Q_SLOTS:
  void OpenFiles(const QStringList &paths) {
    QList<QUrl> urls;
    for (const QString &path : paths) {
      // Only absolute local paths are accepted; the caller made them absolute.
      if (QFileInfo(path).isAbsolute()) urls << QUrl::fromLocalFile(path);
    }
    Q_EMIT m_owner->openFilesRequested(urls);
  }
  void Reopen() { Q_EMIT m_owner->reopenRequested(); }

private:
  SingleInstance *m_owner;
};

}  // namespace

SingleInstance::SingleInstance(QString service, QObject *parent) : QObject(parent), m_service(std::move(service)) {}

SingleInstance::~SingleInstance() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (m_busObject) bus.unregisterObject(kObjectPath);
  if (m_ownsService) bus.unregisterService(m_service);
}

SingleInstance::Role SingleInstance::claim() {
  const Role role = prepare();
  if (role != Role::Primary) return role;
  if (publish()) return Role::Primary;
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(m_service).value() ? Role::Secondary
                                                                                          : Role::Standalone;
}

SingleInstance::Role SingleInstance::prepare() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    logLine(lcPlatform, QStringLiteral("No session bus; running without single-instance handling"));
    return Role::Standalone;
  }
  if (bus.interface()->isServiceRegistered(m_service).value()) return Role::Secondary;
  if (!m_busObject) {
    m_busObject = new QObject(this);
    new ApplicationAdaptor(m_busObject, this);
    if (!bus.registerObject(kObjectPath, m_busObject, QDBusConnection::ExportAdaptors))
      logLine(lcPlatform, QStringLiteral("Could not export %1").arg(kObjectPath));
  }
  return Role::Primary;
}

bool SingleInstance::publish() {
  if (m_ownsService) return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  auto *interface = bus.interface();
  const auto reply = interface->registerService(m_service, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    logLine(lcPlatform, QStringLiteral("Could not own %1: %2")
                            .arg(m_service, reply.isValid() ? QStringLiteral("another process owns it")
                                                            : reply.error().message()));
    // Another process answers by that name: nothing may reach this one's object.
    bus.unregisterObject(kObjectPath);
    delete m_busObject;
    m_busObject = nullptr;
    return false;
  }
  m_ownsService = true;
  return true;
}

Result<void> SingleInstance::forward(const QStringList &files, const QString &service) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusMessage call = files.isEmpty()
                          ? QDBusMessage::createMethodCall(service, kObjectPath, kInterface, QStringLiteral("Reopen"))
                          : QDBusMessage::createMethodCall(service, kObjectPath, kInterface, QStringLiteral("OpenFiles"));
  if (!files.isEmpty()) call << files;
  const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
  if (reply.type() == QDBusMessage::ErrorMessage) return Failure(reply.errorMessage());
  return Result<void>::success();
}

Result<void> SingleInstance::forwardToHolder(const QStringList &files,
                                             const std::function<std::optional<qint64>()> &holderProcessID, int timeoutMs,
                                             const QString &service) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return Failure(QStringLiteral("there is no session bus here"));
  QDBusConnectionInterface *interface = bus.interface();
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const std::optional<qint64> holder = holderProcessID();
    if (holder && interface->isServiceRegistered(service).value()) {
      const QDBusReply<uint> owner = interface->servicePid(service);
      if (owner.isValid() && qint64(owner.value()) == *holder) return forward(files, service);
    }
    if (deadline.hasExpired()) break;
    QThread::msleep(50);
  }
  return Failure(QStringLiteral("it does not answer on this session bus"));
}

#include "SingleInstance.moc"
#include "moc_SingleInstance.cpp"
