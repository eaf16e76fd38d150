#include "PackageInstaller.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// pkexec's answers when the password was not given or could not be asked for.
constexpr int kNotAuthorized = 126;
constexpr int kNoAuthenticationAgent = 127;

}  // namespace

PackageInstaller::PackageInstaller(QStringList command, QObject *parent) : QObject(parent), m_command(std::move(command)) {}

PackageInstaller::~PackageInstaller() {
  if (m_process && m_process->state() != QProcess::NotRunning) {
    m_process->disconnect(this);
    m_process->waitForFinished(10 * 60 * 1000);
  }
}

QStringList PackageInstaller::defaultCommand() {
  return {QStringLiteral("pkexec"), QStringLiteral("/usr/bin/apt-get"), QStringLiteral("install"),
          QStringLiteral("--yes"), QStringLiteral("--no-remove")};
}

bool PackageInstaller::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

void PackageInstaller::install(const QString &packageFile, std::function<void(Result<void>)> done) {
  if (isRunning()) {
    done(Result<void>::failure(QStringLiteral("Another installation is running")));
    return;
  }
  // apt-get takes an argument with a slash for a file: the path is always absolute.
  if (m_command.isEmpty() || !QFileInfo(packageFile).isAbsolute()) {
    done(Result<void>::failure(QStringLiteral("The package path is not absolute")));
    return;
  }
  m_process = std::make_unique<QProcess>();
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  QProcess *process = m_process.get();
  auto finish = std::make_shared<std::function<void(Result<void>)>>(std::move(done));
  connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || !*finish) return;
    const auto answer = std::exchange(*finish, {});
    answer(Result<void>::failure(QStringLiteral("The package manager could not start"), process->errorString()));
  });
  connect(process, &QProcess::finished, this, [process, finish](int exitCode, QProcess::ExitStatus status) {
    if (!*finish) return;
    auto answer = std::exchange(*finish, {});
    if (status == QProcess::NormalExit && exitCode == 0) {
      answer(Result<void>::success());
    } else if (status == QProcess::NormalExit && (exitCode == kNotAuthorized || exitCode == kNoAuthenticationAgent)) {
      answer(Result<void>::failure(QStringLiteral("The installation was not authorised")));
    } else {
      const QString output = QString::fromUtf8(process->readAllStandardError()).trimmed();
      answer(Result<void>::failure(QStringLiteral("The package manager failed (%1)").arg(exitCode), output.right(2000)));
    }
  });
  QStringList arguments = m_command.mid(1);
  arguments << packageFile;
  process->start(m_command.first(), arguments);
}
