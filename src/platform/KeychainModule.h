#pragma once

#include <QString>

#include <cstddef>
#include <functional>

// The secret service client (libsecret, GLib) comes in with the first secret
// read or written, from a module of their own, rather than at start.
struct KeychainOutcome {
  enum class Status { done, notFound, failed };
  Status status = Status::failed;
  // The secret read, or what went wrong.
  QString text;
};

// Each call starts a job of the desktop's secret service and answers later on
// the calling thread's event loop.
struct KeychainBackend {
  using Done = std::function<void(const KeychainOutcome &)>;
  std::size_t size = sizeof(KeychainBackend);
  void (*read)(const QString &service, const QString &account, Done done);
  void (*write)(const QString &service, const QString &account, const QString &secret, Done done);
  void (*remove)(const QString &service, const QString &account, Done done);
};

inline constexpr char kKeychainModuleName[] = "libglimmora_keychain.so";
inline constexpr char kKeychainModuleEntry[] = "glimmora_keychain";
