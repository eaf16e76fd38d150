#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// Hands a checked package to the system's package manager through our
// privileged helper (pkexec glimmora-update-install, both by absolute path),
// which asks for the administrator's password itself. The user's own check
// cannot be trusted by root, since any process of the user may change the
// file after it: the helper reads the package from its standard input, here
// the descriptor that was checked, copies it where only root can reach it,
// checks that copy's signature and fields again and has apt-get install that
// copy only. The application never replaces its own files.
// GUI thread; one installation at a time.
class PackageInstaller final : public QObject {
  Q_OBJECT
public:
  // Why the helper refused a package before apt-get saw it: the kind of the
  // failure install() reports then.
  enum class Refusal {
    signatureMismatch = 1,
    notAPackage,
    otherProgram,
    otherArchitecture,
    otherVersion,
    epoch,
    notNewer,   // not newer than the installed version
    tooLarge,
    unreadable, // the helper could not copy it where only root reaches
    noKey,      // the helper was built without a key
  };

  // A package file held open for reading: what is checked and what is
  // installed come from this descriptor, so a file put in its place under the
  // same name afterwards is never read. Shared by the check on a pool thread
  // and the installation.
  using OpenPackage = std::shared_ptr<const FileDescriptor>;

  // `command`: the program and the arguments that come before the version
  // and the signature.
  explicit PackageInstaller(QStringList command = defaultCommand(), QObject *parent = nullptr);
  // Waits for a running installation: an interrupted package manager would
  // leave the system's packages half configured.
  ~PackageInstaller() override;

  // pkexec and the helper, by their absolute paths.
  [[nodiscard]] static QStringList defaultCommand();
  static inline const QString kHelperPath = QStringLiteral("/usr/lib/glimmora/glimmora-update-install");

  // Opens the downloaded package at `path`: the regular file itself (a link
  // in its place is refused), without waiting on a pipe put there, and makes
  // it read-only, which keeps our own mistakes off it (not another process
  // of the user: the helper checks again).
  [[nodiscard]] static Result<OpenPackage> open(const QString &path);

  // Installs `package`, read from its start, which must be release `version`
  // signed with `signature` (raw Ed25519 bytes); `done` runs on this object's
  // thread with the outcome. Fails at once while another runs.
  void install(const OpenPackage &package, const QString &version, const QByteArray &signature,
               std::function<void(Result<void>)> done);
  [[nodiscard]] bool isRunning() const;

private:
  QStringList m_command;
  std::unique_ptr<QProcess> m_process;
};
