#pragma once

// The built application as GlimmoraProcess runs it, with what it writes on
// its standard error kept for the test to read, and the application's own
// bus object at hand.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QDBusMessage>

namespace e2e {

class LoggedGlimmora {
public:
  // `program` runs the application itself unless it is given (a tool that
  // starts it under another user, say).
  explicit LoggedGlimmora(const QStringList &arguments = {}, const QProcessEnvironment &environment = {},
                          const QString &program = QStringLiteral(GLIMMORA_BINARY)) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!environment.isEmpty()) m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
  }
  ~LoggedGlimmora() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
    // Its name on the bus goes with it (and one it never took is no concern here).
    if (m_served) testsupport::waitUntil([] { return !serviceOwned(); }, 5000);
  }
  LoggedGlimmora(const LoggedGlimmora &) = delete;
  LoggedGlimmora &operator=(const LoggedGlimmora &) = delete;

  bool waitForService() {
    m_served = testsupport::waitUntil(serviceOwned, 10000);
    return m_served;
  }
  [[nodiscard]] qint64 pid() const { return m_process.processId(); }
  [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
  // Everything written on standard error so far.
  QString log() {
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
  }
  // Waits until the log holds `text`.
  bool waitForLog(const QString &text, int timeoutMs) {
    return testsupport::waitUntil([&] { return log().contains(text); }, timeoutMs);
  }
  // Its exit status once it ended by itself, or -1 when it did not in time or crashed.
  int waitForExit(int timeoutMs) {
    if (!testsupport::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs)) return -1;
    log();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }
  int terminate() {
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return waitForExit(10000);
  }

private:
  QProcess m_process;
  QString m_log;
  bool m_served = false;
};

// Hands files to the running application as a second launch does, waiting
// at most `timeoutMs` for its answer.
inline QDBusMessage openFilesOverTheBus(const QStringList &paths, int timeoutMs = 10000) {
  QDBusInterface application(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Application"));
  application.setTimeout(timeoutMs);
  return application.call(QStringLiteral("OpenFiles"), paths);
}

// The text of a window, photographed as `name` and read back with the text recogniser.
inline QString readWindowText(const QString &window, const QString &name) {
  const QString picture = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  const QString enlarged = testsupport::sandboxHome() + QLatin1Char('/') + name + QStringLiteral("-large.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, picture});
  run(QStringLiteral("convert"), {picture, QStringLiteral("-resize"), QStringLiteral("300%"), enlarged});
  return run(QStringLiteral("tesseract"), {enlarged, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("11")}).simplified();
}

}  // namespace e2e
