#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>
#include <optional>

// Why a keychain call failed: no secret service runs on the session bus (the
// failure's message then says what to install), or the service refused.
enum class KeychainError { failed, noSecretService };

// Secrets of the user (access keys), kept in the desktop's secret service.
// Calls are asynchronous: the callback runs later on the calling thread's
// event loop, never inside the call. Values are never logged.
// Thread-safety: use from the main thread.
class Keychain {
public:
  virtual ~Keychain() = default;

  // The secret stored under `account`, nothing when there is none; a failure
  // when the secret service cannot be reached. Failures carry a KeychainError.
  virtual void read(const QString &account, std::function<void(Result<std::optional<QString>>)> done) = 0;
  virtual void write(const QString &account, const QString &secret, std::function<void(Result<void>)> done) = 0;
  // Removing a secret that is not there succeeds.
  virtual void remove(const QString &account, std::function<void(Result<void>)> done) = 0;

  // The desktop's secret service, under the service name "Glimmora".
  static Keychain &system();
};
