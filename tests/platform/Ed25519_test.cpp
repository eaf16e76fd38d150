#include "platform/Ed25519.h"

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

QString signedFile(const QString &name, const QByteArray &bytes) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/signed/") + name;
  testsupport::writeFile(path, bytes);
  return path;
}

TEST(Ed25519, AFileVerifiesOnlyWithItsSignatureAndKey) {
  const Ed25519::KeyPair keys = Ed25519::generateKeyPair();
  ASSERT_EQ(keys.publicKey.size(), Ed25519::kPublicKeyBytes);
  const QByteArray content = QByteArray(100000, 'p') + "end";
  const QByteArray signature = Ed25519::sign(keys.secretKey, content);
  ASSERT_EQ(signature.size(), Ed25519::kSignatureBytes);
  const QString path = signedFile(QStringLiteral("package"), content);
  EXPECT_TRUE(Ed25519::verifyFile(keys.publicKey, signature, path).ok());

  QByteArray changed = content;
  changed[5000] = 'q';
  EXPECT_FALSE(Ed25519::verifyFile(keys.publicKey, signature, signedFile(QStringLiteral("changed"), changed)).ok());
  EXPECT_FALSE(Ed25519::verifyFile(keys.publicKey, signature, signedFile(QStringLiteral("short"), content.chopped(1))).ok());
  EXPECT_FALSE(Ed25519::verifyFile(Ed25519::generateKeyPair().publicKey, signature, path).ok());
  QByteArray otherSignature = signature;
  otherSignature[0] = char(otherSignature[0] ^ 1);
  EXPECT_FALSE(Ed25519::verifyFile(keys.publicKey, otherSignature, path).ok());
}

TEST(Ed25519, MalformedKeysSignaturesAndFilesFail) {
  const Ed25519::KeyPair keys = Ed25519::generateKeyPair();
  const QString path = signedFile(QStringLiteral("empty"), {});
  EXPECT_TRUE(Ed25519::verifyFile(keys.publicKey, Ed25519::sign(keys.secretKey, {}), path).ok());
  EXPECT_FALSE(Ed25519::verifyFile({}, QByteArray(64, 's'), path).ok());
  EXPECT_FALSE(Ed25519::verifyFile(keys.publicKey, QByteArray(63, 's'), path).ok());
  EXPECT_FALSE(Ed25519::verifyFile(keys.publicKey, Ed25519::sign(keys.secretKey, {}),
                                   testsupport::sandboxHome() + QStringLiteral("/missing")).ok());
  EXPECT_TRUE(Ed25519::sign(keys.publicKey, "x").isEmpty());
}


TEST(Ed25519, ADescriptorIsCheckedFromItsStartWithinTheBound) {
  const Ed25519::KeyPair keys = Ed25519::generateKeyPair();
  const QByteArray content = QByteArray(70000, 'd') + "tail";
  const QByteArray signature = Ed25519::sign(keys.secretKey, content);
  const int fd = ::open(QFile::encodeName(signedFile(QStringLiteral("open"), content)).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 1234, SEEK_SET), 1234);
  EXPECT_TRUE(Ed25519::verifyDescriptor(keys.publicKey, signature, fd, content.size()).ok());
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1234);
  // One byte more than the bound is never read into a check.
  EXPECT_FALSE(Ed25519::verifyDescriptor(keys.publicKey, signature, fd, content.size() - 1).ok());
  EXPECT_FALSE(Ed25519::verifyFile(keys.publicKey, signature, signedFile(QStringLiteral("bounded"), content), 1000).ok());
  ::close(fd);
}

// Another process of the user may cut the file while it is checked: the check
// fails (or, when it read the file before the cut, passes) and the process
// lives on. Checked in a child process, which a fault kills by a signal.
TEST(Ed25519DeathTest, AFileCutDuringTheCheckFailsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Ed25519::KeyPair keys = Ed25519::generateKeyPair();
  const QByteArray content(48 << 20, 'p');
  const QByteArray signature = Ed25519::sign(keys.secretKey, content);
  const QString path = signedFile(QStringLiteral("cut"), content);
  EXPECT_EXIT(
      {
        std::thread cutter([&path] {
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
          (void)::truncate(QFile::encodeName(path).constData(), 4096);
        });
        const Result<void> verified = Ed25519::verifyFile(keys.publicKey, signature, path);
        cutter.join();
        std::_Exit(verified.ok() || !verified.errorMessage().isEmpty() ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
