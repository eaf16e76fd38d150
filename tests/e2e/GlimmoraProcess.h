#pragma once

// Runs the built application under the test X server and session bus, with
// the small helpers the end-to-end tests share.
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QPainter>
#include <QJsonObject>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>

#include <csignal>

#include <gtest/gtest.h>

namespace e2e {

inline const QString kService = QStringLiteral("app.glimmora.Glimmora");

inline bool serviceOwned() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
}

// Runs a program to its end; its standard output, trimmed.
inline QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(15000);
  if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline void xdotool(const QStringList &arguments) { run(QStringLiteral("xdotool"), arguments); }

// Visible windows whose title is exactly `title`.
// An annotation window is named by its header: "Screenshot" for a capture
// the user has not named.
inline const QString kAnnotationWindowTitle = QStringLiteral("Screenshot");

inline QStringList visibleWindows(const QString &title) {
  const QString out = run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
  return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Activates `window` and types `key` into it once it holds the keyboard.
// xdotool aims each half of a key at a window by itself: at the focused window
// through the server, at any other with an event of its own. A window that
// closes on the press (a window manager's key, a default button) would have
// its release sent as an event while the server keeps the key down, repeating,
// for every test after. So a focused window gets the key through the server
// whole, and one that never took the focus gets both halves as events.
inline void pressInWindow(const QString &window, const QString &key) {
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  // The focus may come after the window manager activated the window.
  const bool focused = testsupport::waitUntil(
      [&] { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == window; }, 5000);
  if (focused)
    xdotool({QStringLiteral("key"), key});
  else
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), window, key});
}

// A window's rectangle on the screen, as xdotool reads it.
inline QRect windowGeometry(const QString &window) {
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  QRect rect;
  for (const QString &line : out.split(QLatin1Char('\n'))) {
    const QStringList pair = line.split(QLatin1Char('='));
    if (pair.size() != 2) continue;
    const int value = pair[1].toInt();
    if (pair[0] == QLatin1String("X")) rect.moveLeft(value);
    if (pair[0] == QLatin1String("Y")) rect.moveTop(value);
    if (pair[0] == QLatin1String("WIDTH")) rect.setWidth(value);
    if (pair[0] == QLatin1String("HEIGHT")) rect.setHeight(value);
  }
  return rect;
}

// The Studio window is titled by its recording ("Recording · " and the date):
// the largest such window, not a small panel of the recorder.
inline QString studioMainWindow() {
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Recording ")});
  QString largest;
  int largestArea = 0;
  for (const QString &window : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QRect frame = windowGeometry(window);
    if (frame.width() * frame.height() > largestArea) {
      largestArea = frame.width() * frame.height();
      largest = window;
    }
  }
  return largestArea > 900 * 600 ? largest : QString();
}

// The window's inside on the screen (xdotool's position may be the frame's).
inline QRect clientArea(const QString &window) {
  const QString out = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  QRect rect;
  for (const QString &line : out.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    const int value = trimmed.section(QLatin1Char(':'), 1).trimmed().toInt();
    if (trimmed.startsWith(QLatin1String("Absolute upper-left X:"))) rect.moveLeft(value);
    if (trimmed.startsWith(QLatin1String("Absolute upper-left Y:"))) rect.moveTop(value);
    if (trimmed.startsWith(QLatin1String("Width:"))) rect.setWidth(value);
    if (trimmed.startsWith(QLatin1String("Height:"))) rect.setHeight(value);
  }
  return rect;
}

// Waits until a window with this title shows.
inline bool waitForWindow(const QString &title, int timeoutMs = 10000) {
  return testsupport::waitUntil([&] { return !visibleWindows(title).isEmpty(); }, timeoutMs);
}

inline void writeDefaults(const QByteArray &json) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/config/Glimmora");
  QDir().mkpath(folder);
  QFile file(folder + QStringLiteral("/defaults.json"));
  if (file.open(QIODevice::WriteOnly)) file.write(json);
}

inline QString historyFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/History"); }

// The records of the capture history file; empty while there is none.
inline QJsonArray historyRecords() {
  QFile file(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/history.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).array();
}

// `count` records, newest first, each of its own name linked to one small picture.
inline void writeLinkedHistory(int count) {
  const QString data = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora");
  QDir(data).removeRecursively();
  QDir().mkpath(historyFolder());
  QImage picture(320, 200, QImage::Format_RGB32);
  picture.fill(QColor(0x2a5d9f));
  {
    QPainter painter(&picture);
    painter.fillRect(QRect(20, 20, 140, 80), QColor(0xf2c14e));
    painter.fillRect(QRect(180, 110, 120, 70), QColor(0xe4572e));
  }
  const QString original = data + QStringLiteral("/picture.png");
  ASSERT_TRUE(picture.save(original, "PNG"));
  QJsonArray records;
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("Glimmora_linked_%1.png").arg(i, 5, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::link(original, historyFolder() + QLatin1Char('/') + name) ||
                QFile::copy(original, historyFolder() + QLatin1Char('/') + name));
    records.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                               {QStringLiteral("createdAt"), 700000000.0 - i * 60},
                               {QStringLiteral("updatedAt"), 700000000.0 - i * 60},
                               {QStringLiteral("fileName"), name},
                               {QStringLiteral("pixelWidth"), 320},
                               {QStringLiteral("pixelHeight"), 200},
                               {QStringLiteral("kind"), QStringLiteral("image")},
                               {QStringLiteral("hasEdits"), false}});
  }
  testsupport::writeFile(data + QStringLiteral("/history.json"), QJsonDocument(records).toJson(QJsonDocument::Compact));
}

inline void screenshot(const QString &name) {
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                 testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png")});
}

inline void pause(int milliseconds) {
  testsupport::waitUntil([] { return false; }, milliseconds);
}

// Moves the pointer to `at` on the screen and clicks there.
inline void clickScreen(QPoint at) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(150);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// The running (not ended) children of `parent` whose command name is `name`
// (as the kernel keeps it: at most 15 characters).
inline QList<qint64> runningChildren(qint64 parent, const QByteArray &name) {
  QList<qint64> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString &entry : entries) {
    bool numeric = false;
    const qint64 pid = entry.toLongLong(&numeric);
    if (!numeric) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (comm) state ppid ...
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() < 2 || rest[0] == "Z" || rest[0] == "X") continue;
    if (line.mid(open + 1, close - open - 1) == name.left(15) && rest[1].toLongLong() == parent) children << pid;
  }
  return children;
}

inline bool processRunning(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close >= 0 && line.size() > close + 2 && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

// Calls one of the application's intents over the bus, without waiting.
inline QDBusPendingCall callIntent(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(60000);
  return intents.asyncCall(method);
}

inline bool finished(QDBusPendingCall &call, int timeoutMs = 30000) {
  return testsupport::waitUntil([&] { return call.isFinished(); }, timeoutMs);
}

// Waits until the capture tool's selection overlay is on screen and holds the input.
inline bool waitForSelection() {
  const bool shown = testsupport::waitUntil(
      [] { return !run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                                   QStringLiteral("glimmora-screencapture")})
                       .isEmpty(); },
      10000);
  pause(700);
  return shown;
}

class GlimmoraProcess {
public:
  explicit GlimmoraProcess(const QStringList &arguments = {}, const QString &workingDirectory = {},
                           const QProcessEnvironment &environment = {}) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!workingDirectory.isEmpty()) m_process.setWorkingDirectory(workingDirectory);
    if (!environment.isEmpty()) m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(GLIMMORA_BINARY), arguments);
  }
  ~GlimmoraProcess() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
    testsupport::waitUntil([] { return !serviceOwned(); }, 5000);
  }
  GlimmoraProcess(const GlimmoraProcess &) = delete;
  GlimmoraProcess &operator=(const GlimmoraProcess &) = delete;

  bool waitForService() { return testsupport::waitUntil(serviceOwned, 10000); }
  [[nodiscard]] qint64 pid() const { return m_process.processId(); }
  // Sends the signal and waits for the end; false when it did not end.
  bool signalAndWait(int signal) {
    ::kill(pid_t(m_process.processId()), signal);
    return m_process.waitForFinished(10000);
  }
  // Waits for the application to end by itself; its exit status, or -1 when it
  // did not end in time or crashed.
  int waitForExit(int timeoutMs) {
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit) return -1;
    return m_process.exitCode();
  }
  // Sends SIGTERM and returns the exit status, or -1 when it did not exit normally.
  int terminate() {
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(10000) || m_process.exitStatus() != QProcess::NormalExit) return -1;
    return m_process.exitCode();
  }

private:
  QProcess m_process;
};

}  // namespace e2e
