#include "Keychain.h"

#include "platform/KeychainModule.h"
#include "platform/PlatformModule.h"

#include <QTimer>

namespace {

const QString kKeychainService = QStringLiteral("Glimmora");

const KeychainBackend *keychainBackend() {
  return PlatformModule::table<KeychainBackend>(kKeychainModuleName, kKeychainModuleEntry);
}

// Without its module the secret service cannot be reached; the answer still
// comes later, as the service's would.
bool answeredWithoutModule(const std::function<void(Failure)> &fail) {
  if (keychainBackend()) return false;
  QTimer::singleShot(0, [fail] { fail(Failure(QStringLiteral("The secret service could not be reached."),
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
      case KeychainOutcome::Status::failed: return done(Failure(outcome.text));
      }
    });
  }

  void write(const QString &account, const QString &secret, std::function<void(Result<void>)> done) override {
    if (answeredWithoutModule([done](Failure failure) { done(std::move(failure)); })) return;
    keychainBackend()->write(kKeychainService, account, secret, [done = std::move(done)](const KeychainOutcome &outcome) {
      done(outcome.status == KeychainOutcome::Status::done ? Result<void>::success()
                                                           : Result<void>::failure(outcome.text));
    });
  }

  void remove(const QString &account, std::function<void(Result<void>)> done) override {
    if (answeredWithoutModule([done](Failure failure) { done(std::move(failure)); })) return;
    keychainBackend()->remove(kKeychainService, account, [done = std::move(done)](const KeychainOutcome &outcome) {
      done(outcome.status == KeychainOutcome::Status::failed ? Result<void>::failure(outcome.text)
                                                             : Result<void>::success());
    });
  }
};

}  // namespace

Keychain &Keychain::system() {
  static SystemKeychain keychain;
  return keychain;
}
