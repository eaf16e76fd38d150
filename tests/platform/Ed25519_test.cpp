#include "platform/Ed25519.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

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

}  // namespace
