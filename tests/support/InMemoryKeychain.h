#pragma once

#include "platform/Keychain.h"

#include <QMap>
#include <QTimer>

namespace testsupport {

// A keychain of a test: a map that answers later, like the secret service.
// With `available` false every call fails as when no service runs.
class InMemoryKeychain final : public Keychain {
public:
  QMap<QString, QString> items;
  bool available = true;

  void read(const QString &account, std::function<void(Result<std::optional<QString>>)> done) override {
    QTimer::singleShot(0, &m_context, [this, account, done] {
      if (!available) return done(Failure(QStringLiteral("No secret service")));
      done(items.contains(account) ? std::optional(items.value(account)) : std::nullopt);
    });
  }
  void write(const QString &account, const QString &secret, std::function<void(Result<void>)> done) override {
    QTimer::singleShot(0, &m_context, [this, account, secret, done] {
      if (!available) return done(Result<void>::failure(QStringLiteral("No secret service")));
      items.insert(account, secret);
      done(Result<void>::success());
    });
  }
  void remove(const QString &account, std::function<void(Result<void>)> done) override {
    QTimer::singleShot(0, &m_context, [this, account, done] {
      if (!available) return done(Result<void>::failure(QStringLiteral("No secret service")));
      items.remove(account);
      done(Result<void>::success());
    });
  }

private:
  // Answers still queued when the keychain goes are dropped with it.
  QObject m_context;
};

}  // namespace testsupport
