// The desktop's secret service through QtKeychain, loaded as a module (KeychainModule.h).
#include "platform/KeychainModule.h"

#include <qt6keychain/keychain.h>

#include <type_traits>

namespace {

// Secrets stay in the secret service: never a plain file in their stead.
template <typename Job>
Job *startedKeychainJob(const QString &service, const QString &account, KeychainBackend::Done done) {
  auto *job = new Job(service);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(account);
  QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)](QKeychain::Job *) {
    KeychainOutcome outcome;
    switch (job->error()) {
    case QKeychain::NoError:
      outcome.status = KeychainOutcome::Status::done;
      if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) outcome.text = job->textData();
      break;
    case QKeychain::EntryNotFound:
      outcome.status = KeychainOutcome::Status::notFound;
      break;
    default:
      outcome.text = job->errorString();
      break;
    }
    done(outcome);
  });
  return job;
}

void readSecret(const QString &service, const QString &account, KeychainBackend::Done done) {
  startedKeychainJob<QKeychain::ReadPasswordJob>(service, account, std::move(done))->start();
}

void writeSecret(const QString &service, const QString &account, const QString &secret, KeychainBackend::Done done) {
  auto *job = startedKeychainJob<QKeychain::WritePasswordJob>(service, account, std::move(done));
  job->setTextData(secret);
  job->start();
}

void removeSecret(const QString &service, const QString &account, KeychainBackend::Done done) {
  startedKeychainJob<QKeychain::DeletePasswordJob>(service, account, std::move(done))->start();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_keychain() {
  static const KeychainBackend table{sizeof(KeychainBackend), &readSecret, &writeSecret, &removeSecret};
  return &table;
}
