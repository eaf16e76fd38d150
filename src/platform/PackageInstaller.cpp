#include "PackageInstaller.h"

#include "platform/UpdateInstallStatus.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// pkexec's answers when the password was not given or could not be asked for.
constexpr int kNotAuthorized = 126;
constexpr int kNoAuthenticationAgent = 127;
// Our own answer from the child when the package could not become its input.
constexpr int kNoPackageInput = 125;

struct RefusalText {
  UpdateInstallStatus status;
  PackageInstaller::Refusal refusal;
  const char *message;
};

constexpr RefusalText kRefusals[] = {
    {UpdateInstallStatus::signatureMismatch, PackageInstaller::Refusal::signatureMismatch, "the signature does not match"},
    {UpdateInstallStatus::notAPackage, PackageInstaller::Refusal::notAPackage, "it is not a package"},
    {UpdateInstallStatus::otherProgram, PackageInstaller::Refusal::otherProgram, "it is another program's package"},
    {UpdateInstallStatus::otherArchitecture, PackageInstaller::Refusal::otherArchitecture, "it is built for another machine"},
    {UpdateInstallStatus::otherVersion, PackageInstaller::Refusal::otherVersion, "it holds another version"},
    {UpdateInstallStatus::epoch, PackageInstaller::Refusal::epoch, "its version has an epoch"},
    {UpdateInstallStatus::notNewer, PackageInstaller::Refusal::notNewer, "it is not newer than the installed version"},
    {UpdateInstallStatus::tooLarge, PackageInstaller::Refusal::tooLarge, "it is too large"},
    {UpdateInstallStatus::unreadable, PackageInstaller::Refusal::unreadable, "it could not be copied"},
    {UpdateInstallStatus::noKey, PackageInstaller::Refusal::noKey, "the installer has no key"},
};

Result<void> outcome(int exitCode, const QString &output) {
  if (exitCode == int(UpdateInstallStatus::installed)) return Result<void>::success();
  if (exitCode == kNotAuthorized || exitCode == kNoAuthenticationAgent)
    return Result<void>::failure(QStringLiteral("The installation was not authorised"));
  for (const RefusalText &refusal : kRefusals)
    if (exitCode == int(refusal.status))
      return Failure(refusal.refusal,
                     QStringLiteral("The installer refused the package: %1").arg(QLatin1String(refusal.message)), output);
  if (exitCode == int(UpdateInstallStatus::usage))
    return Result<void>::failure(QStringLiteral("The installer refused its arguments"), output);
  return Result<void>::failure(QStringLiteral("The package manager failed (%1)").arg(exitCode), output);
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

PackageInstaller::PackageInstaller(QStringList command, QObject *parent) : QObject(parent), m_command(std::move(command)) {}

PackageInstaller::~PackageInstaller() {
  if (m_process && m_process->state() != QProcess::NotRunning) {
    m_process->disconnect(this);
    m_process->waitForFinished(10 * 60 * 1000);
  }
}

QStringList PackageInstaller::defaultCommand() { return {QStringLiteral("/usr/bin/pkexec"), kHelperPath}; }

bool PackageInstaller::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

Result<PackageInstaller::OpenPackage> PackageInstaller::open(const QString &path) {
  auto file = std::make_shared<FileDescriptor>(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file->isOpen()) return Failure(QStringLiteral("The package could not be opened"), systemError());
  struct stat status {};
  if (::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode))
    return Failure(QStringLiteral("The package is not a file"));
  // The helper reads it as its standard input, which never waits on a file.
  ::fcntl(file->get(), F_SETFL, ::fcntl(file->get(), F_GETFL) & ~O_NONBLOCK);
  if (::fchmod(file->get(), S_IRUSR) != 0) return Failure(QStringLiteral("The package could not be made read-only"), systemError());
  return OpenPackage(std::move(file));
}

void PackageInstaller::install(const OpenPackage &package, const QString &version, const QByteArray &signature,
                               std::function<void(Result<void>)> done) {
  if (isRunning()) {
    done(Result<void>::failure(QStringLiteral("Another installation is running")));
    return;
  }
  if (m_command.isEmpty() || !package || !package->isOpen()) {
    done(Result<void>::failure(QStringLiteral("There is no package to install")));
    return;
  }
  m_process = std::make_unique<QProcess>();
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  m_process->setStandardInputFile(QProcess::nullDevice());
  // The checked descriptor becomes the helper's standard input, from its
  // start: never the file's name, which another file may have taken by now.
  const int descriptor = package->get();
  m_process->setChildProcessModifier([descriptor] {
    if (::dup2(descriptor, STDIN_FILENO) < 0 || ::lseek(STDIN_FILENO, 0, SEEK_SET) != 0) ::_exit(kNoPackageInput);
  });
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
    const QString output = QString::fromUtf8(process->readAllStandardError()).trimmed().right(2000);
    if (status != QProcess::NormalExit)
      answer(Result<void>::failure(QStringLiteral("The installer ended abnormally"), output));
    else
      answer(outcome(exitCode, output));
  });
  QStringList arguments = m_command.mid(1);
  arguments << version << QString::fromLatin1(signature.toBase64());
  process->start(m_command.first(), arguments);
}
