#include "Ed25519.h"

#include <QFile>

#include <sodium.h>

namespace {

bool sodiumReady() {
  // sodium_init() may run any number of times and from any thread.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

const auto *bytes(const QByteArray &data) { return reinterpret_cast<const unsigned char *>(data.constData()); }

}  // namespace

namespace Ed25519 {

KeyPair generateKeyPair() {
  KeyPair pair{QByteArray(kPublicKeyBytes, '\0'), QByteArray(kSecretKeyBytes, '\0')};
  if (!sodiumReady()) return {};
  crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                      reinterpret_cast<unsigned char *>(pair.secretKey.data()));
  return pair;
}

QByteArray sign(const QByteArray &secretKey, QByteArrayView message) {
  if (secretKey.size() != kSecretKeyBytes || !sodiumReady()) return {};
  QByteArray signature(kSignatureBytes, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char *>(message.data()), quint64(message.size()),
                       bytes(secretKey));
  return signature;
}

Result<void> verifyFile(const QByteArray &publicKey, const QByteArray &signature, const QString &path) {
  if (publicKey.size() != kPublicKeyBytes) return Result<void>::failure(QStringLiteral("No valid public key"));
  if (signature.size() != kSignatureBytes) return Result<void>::failure(QStringLiteral("The signature is malformed"));
  if (!sodiumReady()) return Result<void>::failure(QStringLiteral("The signature library could not start"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Result<void>::failure(file.errorString());
  const qint64 size = file.size();
  // An empty file cannot be mapped; its signature is still checked.
  const uchar *content = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar *>("");
  if (!content) return Result<void>::failure(file.errorString());
  const bool valid = crypto_sign_verify_detached(bytes(signature), content, quint64(size), bytes(publicKey)) == 0;
  if (size > 0) file.unmap(const_cast<uchar *>(content));
  if (!valid) return Result<void>::failure(QStringLiteral("The signature does not match the file"));
  return Result<void>::success();
}

}  // namespace Ed25519
