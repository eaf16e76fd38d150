#pragma once

// Runs the built application under the test X server and session bus, with
// the small helpers the end-to-end tests share.
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QWidget>
#include <QPainter>
#include <QJsonObject>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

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

// What `area` of the screen shows (the whole screen when empty).
inline QImage screenPicture(const QRect &area = {}) {
  QScreen *screen = QGuiApplication::primaryScreen();
  const QRect grabbed = area.isEmpty() ? screen->geometry() : area;
  return screen->grabWindow(0, grabbed.x(), grabbed.y(), grabbed.width(), grabbed.height()).toImage();
}

// Whether process `pid` has mapped a file whose path holds `part`.
inline bool mapsFile(qint64 pid, const QByteArray &part) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// How many pixels differ between two pictures of one area.
inline qsizetype differingPixelCount(const QImage &a, const QImage &b) {
  if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32) return a == b ? 0 : a.width() * qsizetype(a.height());
  qsizetype count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto *left = reinterpret_cast<const quint32 *>(a.constScanLine(y));
    const auto *right = reinterpret_cast<const quint32 *>(b.constScanLine(y));
    if (std::memcmp(left, right, size_t(a.width()) * 4) == 0) continue;
    for (int x = 0; x < a.width(); ++x) count += left[x] != right[x];
  }
  return count;
}

// What a busy indicator turning in a corner of a window changes from one
// picture to the next (the library's "Reading text" spinners), and no more.
constexpr qsizetype kBusyIndicatorPixels = 600;

// Waits until `area` of the screen (the whole screen when empty) has shown one
// picture for `stillMs`: what a click, a key or an opening set moving has come
// to rest. With `tolerance`, changes of at most that many pixels count as
// rest. False when it still moved after `timeoutMs`.
inline bool screenSettles(const QRect &area = {}, int stillMs = 200, int timeoutMs = 10000, qsizetype tolerance = 0) {
  QImage last = screenPicture(area);
  QDeadlineTimer still(stillMs);
  return testsupport::waitUntil(
      [&] {
        QImage now = screenPicture(area);
        if (now != last && differingPixelCount(now, last) > tolerance) {
          last = std::move(now);
          still.setRemainingTime(stillMs);
        }
        return still.hasExpired();
      },
      timeoutMs);
}

// Waits until `area` shows something else than `before` (what it showed
// before an action that must change it), then comes to rest.
inline bool screenChanges(const QRect &area, const QImage &before, int timeoutMs = 10000) {
  return testsupport::waitUntil([&] { return screenPicture(area) != before; }, timeoutMs) && screenSettles(area);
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

// Activates `window` and waits until it holds the keyboard focus and has
// come to rest (`tolerance` as for screenSettles).
inline bool activateAndSettle(const QString &window, qsizetype tolerance = 0) {
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  const bool focused = testsupport::waitUntil(
      [&] { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == window; }, 5000);
  return screenSettles(clientArea(window), 300, 10000, tolerance) && focused;
}

// Waits until the window titled `title` stands where the window manager put
// it: its place the same over `stillMs`. The place, or an empty one.
inline QRect windowStands(const QString &title, int stillMs = 200, int timeoutMs = 10000) {
  QRect last;
  QDeadlineTimer still(stillMs);
  const bool stands = testsupport::waitUntil(
      [&] {
        const QRect now = windowGeometry(visibleWindows(title).value(0));
        if (now != last || now.isEmpty()) {
          last = now;
          still.setRemainingTime(stillMs);
        }
        return !now.isEmpty() && still.hasExpired();
      },
      timeoutMs);
  return stands ? last : QRect();
}

// Waits until the window titled `title` stands and its picture has come to
// rest (`tolerance` as for screenSettles).
inline bool windowComesToRest(const QString &title, int stillMs = 200, int timeoutMs = 10000, qsizetype tolerance = 0) {
  const QRect place = windowStands(title, stillMs, timeoutMs);
  return !place.isEmpty() && screenSettles(place, stillMs, timeoutMs, tolerance);
}

// Waits until a window of the test's own stands where the window manager put
// it, as Qt and the X server both have it, and its picture has come to rest.
inline bool ownWindowSettles(const QWidget &window, int timeoutMs = 10000) {
  const QString id = QString::number(window.winId());
  return testsupport::waitUntil([&] { return clientArea(id) == window.geometry(); }, timeoutMs) &&
         screenSettles(window.geometry());
}

// Waits until a window with this title shows.
inline bool waitForWindow(const QString &title, int timeoutMs = 10000) {
  return testsupport::waitUntil([&] { return !visibleWindows(title).isEmpty(); }, timeoutMs);
}

// Waits until the window titled `title` shows, holds the keyboard focus and
// has come to rest, so that what is typed next reaches it.
inline bool waitForFocus(const QString &title, int timeoutMs = 10000) {
  QString window;
  const bool focused = testsupport::waitUntil(
      [&] {
        const QStringList windows = visibleWindows(title);
        if (windows.isEmpty()) return false;
        window = windows.first();
        return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) == window;
      },
      timeoutMs);
  return focused && screenSettles(windowGeometry(window));
}

// The application's windows on the screen, each with its place.
inline QList<QPair<QString, QRect>> applicationWindows() {
  QList<QPair<QString, QRect>> windows;
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--classname"), QStringLiteral("^glimmora$")});
  for (const QString &window : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) windows.append({window, windowGeometry(window)});
  return windows;
}

// Rests the pointer on `at` and waits until a tooltip has come up over
// `area`: a small window of the application there that was not there before
// (a tooltip already up moves and takes the new text), come to rest. False
// when none came up.
inline bool waitForTooltip(QPoint at, const QRect &area, int timeoutMs = 8000) {
  const QList<QPair<QString, QRect>> before = applicationWindows();
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  const bool shown = testsupport::waitUntil(
      [&] {
        const QList<QPair<QString, QRect>> now = applicationWindows();
        return std::any_of(now.begin(), now.end(), [&](const QPair<QString, QRect> &window) {
          return !before.contains(window) && window.second.intersects(area) && window.second.height() < 300;
        });
      },
      timeoutMs);
  return shown && screenSettles(area);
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

// Presses at `from`, moves to `to` in eight even steps and lets go there, as
// a hand drags: the moves in between are what a drag threshold sees.
inline void dragPointer(QPoint from, QPoint to) {
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
  pause(100);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int i = 1; i <= 8; ++i) {
    const QPoint at = from + (to - from) * i / 8;
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    pause(30);
  }
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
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

// Whether another client holds the pointer and the keyboard grabbed: a grab
// of our own is refused then. One that succeeds is let go at once. The
// pointer is asked first, and the keyboard (whose grab moves the focus) only
// once the pointer is held elsewhere.
inline bool inputGrabbedElsewhere() {
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t *c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const auto refused = [&](auto *reply, auto release) {
    const bool grabbedElsewhere = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) release();
    std::free(reply);
    xcb_flush(c);
    return grabbedElsewhere;
  };
  return refused(xcb_grab_pointer_reply(c, xcb_grab_pointer(c, 0, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                            XCB_NONE, XCB_NONE, XCB_CURRENT_TIME), nullptr),
                 [&] { xcb_ungrab_pointer(c, XCB_CURRENT_TIME); }) &&
         refused(xcb_grab_keyboard_reply(
                     c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr),
                 [&] { xcb_ungrab_keyboard(c, XCB_CURRENT_TIME); });
}

// Waits until `inputGrabbedElsewhere`, asking a few times a second so that a
// grab of our own seldom stands in the way of the one awaited.
inline bool waitForInputGrabbed(int timeoutMs = 10000) {
  return testsupport::waitUntil(
      [] {
        pause(80);
        return inputGrabbedElsewhere();
      },
      timeoutMs);
}

// Waits until the capture tool's selection overlay is on screen and holds the input.
inline bool waitForSelection() {
  const bool shown = testsupport::waitUntil(
      [] { return !run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"),
                                                   QStringLiteral("glimmora-screencapture")})
                       .isEmpty(); },
      10000);
  // The tool gives up grabbing after a while and works on without: so does the test.
  if (shown) waitForInputGrabbed(5000);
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
