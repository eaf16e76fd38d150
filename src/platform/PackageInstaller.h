#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// Hands a package file to the system's package manager, which asks for the
// administrator's password itself (pkexec) and installs it with its
// dependencies. The application never replaces its own files.
// GUI thread; one installation at a time.
class PackageInstaller final : public QObject {
  Q_OBJECT
public:
  // `command`: the program and the arguments that come before the package file.
  explicit PackageInstaller(QStringList command = defaultCommand(), QObject *parent = nullptr);
  // Waits for a running installation: an interrupted package manager would
  // leave the system's packages half configured.
  ~PackageInstaller() override;

  // pkexec apt-get, refusing to remove any other package.
  [[nodiscard]] static QStringList defaultCommand();

  // Installs the package at the absolute `packageFile`; `done` runs on this
  // object's thread with the outcome. Fails at once while another runs.
  void install(const QString &packageFile, std::function<void(Result<void>)> done);
  [[nodiscard]] bool isRunning() const;

private:
  QStringList m_command;
  std::unique_ptr<QProcess> m_process;
};
