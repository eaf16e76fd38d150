#include "platform/Keychain.h"
#include "platform/KeychainModule.h"
#include "support/RefusedModule.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

// Without its module the secret service cannot be reached: every call fails,
// and, as the service's own answers do, the answer comes later, never inside
// the call (callers set up their state after calling).
TEST(SystemKeychain, WithoutItsModuleEveryCallFailsLater) {
  const testsupport::RefusedModule refused(kKeychainModuleName);
  Keychain &keychain = Keychain::system();
  std::optional<Result<std::optional<QString>>> read;
  std::optional<Result<void>> written;
  std::optional<Result<void>> removed;
  keychain.read(QStringLiteral("unsplash"), [&](Result<std::optional<QString>> result) { read = std::move(result); });
  keychain.write(QStringLiteral("unsplash"), QStringLiteral("s3cret"), [&](Result<void> result) { written = result; });
  keychain.remove(QStringLiteral("unsplash"), [&](Result<void> result) { removed = result; });
  EXPECT_FALSE(read || written || removed);

  ASSERT_TRUE(testsupport::waitUntil([&] { return read && written && removed; }));
  ASSERT_FALSE(read->ok());
  ASSERT_FALSE(written->ok());
  ASSERT_FALSE(removed->ok());
  for (const Failure &failure : {read->error(), written->error(), removed->error()}) {
    EXPECT_EQ(failure.message, QStringLiteral("The secret service could not be reached."));
    EXPECT_FALSE(failure.message.contains(QStringLiteral("s3cret")));
  }
}

// With no secret service on the session bus, the failure says so and what to
// install, rather than the service library's "Unknown error".
TEST(SystemKeychain, WithoutASecretServiceTheFailureSaysWhatToInstall) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && bus.interface() &&
      (bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value() ||
       bus.interface()->activatableServiceNames().value().contains(QStringLiteral("org.freedesktop.secrets"))))
    GTEST_SKIP() << "a secret service runs here";
  std::optional<Result<void>> written;
  std::optional<Result<std::optional<QString>>> read;
  Keychain::system().write(QStringLiteral("unsplash"), QStringLiteral("s3cret"), [&](Result<void> result) { written = result; });
  Keychain::system().read(QStringLiteral("unsplash"), [&](Result<std::optional<QString>> result) { read = std::move(result); });
  ASSERT_TRUE(testsupport::waitUntil([&] { return written && read; }, 20000));
  ASSERT_FALSE(written->ok());
  ASSERT_FALSE(read->ok());
  for (const Failure &failure : {written->error(), read->error()}) {
    EXPECT_EQ(failure.kind<KeychainError>(), KeychainError::noSecretService);
    EXPECT_TRUE(failure.message.contains(QStringLiteral("No secret service is running"))) << failure.message.toStdString();
    EXPECT_TRUE(failure.message.contains(QStringLiteral("gnome-keyring")));
    EXPECT_FALSE(failure.message.contains(QStringLiteral("s3cret")));
  }
}
