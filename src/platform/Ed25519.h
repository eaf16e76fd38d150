#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Ed25519 signatures (libsodium): the check that a downloaded file is the one
// its maker signed. Keys and signatures are raw bytes. Thread-safe.
namespace Ed25519 {

inline constexpr qsizetype kPublicKeyBytes = 32;
inline constexpr qsizetype kSecretKeyBytes = 64;
inline constexpr qsizetype kSignatureBytes = 64;

struct KeyPair {
  QByteArray publicKey;
  QByteArray secretKey;
};

// A new random key pair.
[[nodiscard]] KeyPair generateKeyPair();
// The detached signature of `message`; empty when the key is not a secret key.
[[nodiscard]] QByteArray sign(const QByteArray &secretKey, QByteArrayView message);
// Succeeds only when `signature` is the key's signature over the whole file
// at `path`, of at most `maximumBytes`. The file is read, never mapped: another
// process may cut it meanwhile, which fails the check instead of faulting.
// Blocking.
[[nodiscard]] Result<void> verifyFile(const QByteArray &publicKey, const QByteArray &signature, const QString &path,
                                      qint64 maximumBytes = qint64(1) << 30);
// The same for the file open at `descriptor`, read from its start whatever
// its offset (which stays as it was).
[[nodiscard]] Result<void> verifyDescriptor(const QByteArray &publicKey, const QByteArray &signature, int descriptor,
                                            qint64 maximumBytes);

}  // namespace Ed25519
