#include "platform/Keychain.h"
#include "platform/KeychainModule.h"
#include "support/RefusedModule.h"
#include "support/TestEnvironment.h"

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
