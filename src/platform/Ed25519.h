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
// at `path`. Reads the file through a memory map; blocking.
[[nodiscard]] Result<void> verifyFile(const QByteArray &publicKey, const QByteArray &signature, const QString &path);

}  // namespace Ed25519
