#include "Ed25519.h"

#include "platform/FileDescriptor.h"

#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Result<void> verifyFile(const QByteArray &publicKey, const QByteArray &signature, const QString &path,
                        qint64 maximumBytes) {
  const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
  if (!file.isOpen()) return Result<void>::failure(QStringLiteral("The file could not be opened"), QString::fromLocal8Bit(std::strerror(errno)));
  return verifyDescriptor(publicKey, signature, file.get(), maximumBytes);
}

Result<void> verifyDescriptor(const QByteArray &publicKey, const QByteArray &signature, int descriptor,
                              qint64 maximumBytes) {
  if (publicKey.size() != kPublicKeyBytes) return Result<void>::failure(QStringLiteral("No valid public key"));
  if (signature.size() != kSignatureBytes) return Result<void>::failure(QStringLiteral("The signature is malformed"));
  if (!sodiumReady()) return Result<void>::failure(QStringLiteral("The signature library could not start"));
  QByteArray content;
  // The size only saves copies as the bytes come: another process may change it meanwhile.
  if (struct stat status {}; ::fstat(descriptor, &status) == 0 && status.st_size > 0 && status.st_size <= maximumBytes)
    content.reserve(qsizetype(status.st_size) + 1);
  constexpr qsizetype kChunk = 1 << 20;
  while (true) {
    if (content.size() > maximumBytes) return Result<void>::failure(QStringLiteral("The file is larger than it can be"));
    const qsizetype had = content.size();
    content.resize(had + kChunk);
    const ssize_t got = ::pread(descriptor, content.data() + had, size_t(kChunk), off_t(had));
    if (got < 0 && errno == EINTR) {
      content.resize(had);
      continue;
    }
    if (got < 0) return Result<void>::failure(QStringLiteral("The file could not be read"), QString::fromLocal8Bit(std::strerror(errno)));
    content.resize(had + got);
    if (got == 0) break;
  }
  if (content.size() > maximumBytes) return Result<void>::failure(QStringLiteral("The file is larger than it can be"));
  if (crypto_sign_verify_detached(bytes(signature), bytes(content), quint64(content.size()), bytes(publicKey)) != 0)
    return Result<void>::failure(QStringLiteral("The signature does not match the file"));
  return Result<void>::success();
}

}  // namespace Ed25519
