#include "Keychain.h"

#include <qt6keychain/keychain.h>

namespace {

const QString kKeychainService = QStringLiteral("Glimmora");

class SystemKeychain final : public Keychain {
public:
  void read(const QString &account, std::function<void(Result<std::optional<QString>>)> done) override {
    auto *job = new QKeychain::ReadPasswordJob(kKeychainService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)](QKeychain::Job *) {
      if (job->error() == QKeychain::NoError) return done(std::optional(job->textData()));
      if (job->error() == QKeychain::EntryNotFound) return done(std::optional<QString>());
      done(Failure(job->errorString()));
    });
    job->start();
  }

  void write(const QString &account, const QString &secret, std::function<void(Result<void>)> done) override {
    auto *job = new QKeychain::WritePasswordJob(kKeychainService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    job->setTextData(secret);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)](QKeychain::Job *) {
      done(job->error() == QKeychain::NoError ? Result<void>::success() : Result<void>::failure(job->errorString()));
    });
    job->start();
  }

  void remove(const QString &account, std::function<void(Result<void>)> done) override {
    auto *job = new QKeychain::DeletePasswordJob(kKeychainService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done = std::move(done)](QKeychain::Job *) {
      const bool gone = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
      done(gone ? Result<void>::success() : Result<void>::failure(job->errorString()));
    });
    job->start();
  }
};

}  // namespace

Keychain &Keychain::system() {
  static SystemKeychain keychain;
  return keychain;
}
