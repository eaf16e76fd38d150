#include "Keychain.h"

#include "platform/KeychainModule.h"
#include "platform/PlatformModule.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QTimer>

namespace {

const QString kKeychainService = QStringLiteral("Glimmora");
const QString kSecretServiceName = QStringLiteral("org.freedesktop.secrets");

// Whether a secret service runs on the session bus, or would be started by it.
bool secretServiceAvailable() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  if (bus.interface()->isServiceRegistered(kSecretServiceName).value()) return true;
  const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kSecretServiceName);
}

// The service's own words ("Unknown error" when none runs) are kept as the
// cause; the message says what the user can do.
Failure keychainFailure(const QString &serviceText) {
  if (!secretServiceAvailable())
    return Failure(KeychainError::noSecretService,
                   QCoreApplication::translate(
                       "Keychain", "No secret service is running, so nothing can be kept safely. Install one, such as "
                                   "GNOME Keyring (the package gnome-keyring) or KeePassXC with its Secret Service "
                                   "integration turned on, then sign out and back in."),
                   serviceText);
  return Failure(KeychainError::failed, serviceText);
}

const KeychainBackend *keychainBackend() {
  return PlatformModule::table<KeychainBackend>(kKeychainModuleName, kKeychainModuleEntry);
}

// Without its module the secret service cannot be reached; the answer still
// comes later, as the service's would.
bool answeredWithoutModule(const std::function<void(Failure)> &fail) {
  if (keychainBackend()) return false;
  QTimer::singleShot(0, [fail] { fail(Failure(KeychainError::failed, QStringLiteral("The secret service could not be reached."),
                                              QStringLiteral("The keychain module could not be loaded."))); });
  return true;
}

class SystemKeychain final : public Keychain {
public:
  void read(const QString &account, std::function<void(Result<std::optional<QString>>)> done) override {
    if (answeredWithoutModule([done](Failure failure) { done(std::move(failure)); })) return;
    keychainBackend()->read(kKeychainService, account, [done = std::move(done)](const KeychainOutcome &outcome) {
      switch (outcome.status) {
      case KeychainOutcome::Status::done: return done(std::optional(outcome.text));
      case KeychainOutcome::Status::notFound: return done(std::optional<QString>());
      case KeychainOutcome::Status::failed: return done(keychainFailure(outcome.text));
      }
    });
  }

  void write(const QString &account, const QString &secret, std::function<void(Result<void>)> done) override {
    if (answeredWithoutModule([done](Failure failure) { done(std::move(failure)); })) return;
    keychainBackend()->write(kKeychainService, account, secret, [done = std::move(done)](const KeychainOutcome &outcome) {
      done(outcome.status == KeychainOutcome::Status::done ? Result<void>::success()
                                                           : Result<void>(keychainFailure(outcome.text)));
    });
  }

  void remove(const QString &account, std::function<void(Result<void>)> done) override {
    if (answeredWithoutModule([done](Failure failure) { done(std::move(failure)); })) return;
    keychainBackend()->remove(kKeychainService, account, [done = std::move(done)](const KeychainOutcome &outcome) {
      done(outcome.status == KeychainOutcome::Status::failed ? Result<void>(keychainFailure(outcome.text))
                                                             : Result<void>::success());
    });
  }
};

}  // namespace

Keychain &Keychain::system() {
  static SystemKeychain keychain;
  return keychain;
}
