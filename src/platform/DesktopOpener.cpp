#include "DesktopOpener.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

DesktopOpener::DesktopOpener(QString opener, int graceMs)
    : m_opener(opener.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : std::move(opener)),
      m_graceMs(graceMs) {}

void DesktopOpener::open(const QUrl &url, QObject *context, std::function<void(bool opened)> done) const {
  if (m_opener.isEmpty()) {
    // No opener of the desktop's own: Qt's way is all there is.
    done(QDesktopServices::openUrl(url));
    return;
  }
  // The address is one argument of the opener, never read by a shell.
  const QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
  auto *process = new QProcess;
  process->setProgram(m_opener);
  process->setArguments({argument});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  QPointer<QObject> alive(context);
  const auto tell = [answer, alive](bool opened) {
    if (!*answer) return;
    const auto once = std::exchange(*answer, {});
    if (alive) once(opened);
  };
  QObject::connect(process, &QProcess::finished, process, [process, tell](int code, QProcess::ExitStatus status) {
    tell(status == QProcess::NormalExit && code == 0);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    tell(false);
    process->deleteLater();
  });
  QTimer::singleShot(m_graceMs, process, [tell] { tell(true); });
  process->start();
}
