#pragma once

// Runs glimmora-screencapture as the application does and watches for its
// selection overlay on the X server.

#include "platform/X11TestWindow.h"
#include "platform/XcbConnection.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tooltest {

inline QString toolPath() { return QStringLiteral(GLIMMORA_SCREENCAPTURE_TOOL); }

// A fresh folder for the files of one test.
inline QString freshFolder(const QString &name) {
  const QString path = QDir(testsupport::sandboxHome()).filePath(name);
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

// True while an unmanaged, viewable window of the tool is on screen.
inline bool overlayShown() {
  XcbConnection x;
  auto *tree = xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), x.root()), nullptr);
  if (!tree) return false;
  bool shown = false;
  const xcb_window_t *children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
    auto *attributes =
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), children[i]), nullptr);
    const bool candidate = attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!candidate) continue;
    const auto wmClass = x.bytesProperty(children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    shown = wmClass && wmClass->contains("glimmora-screencapture");
  }
  std::free(tree);
  return shown;
}

// True while the process runs (a process that ended but was not yet reaped does not count).
inline bool processRunning(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close >= 0 && line.size() > close + 2 && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

class ToolRun {
public:
  explicit ToolRun(const QStringList &arguments) {
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(toolPath(), arguments);
    m_started = m_process.waitForStarted(5000);
  }
  ~ToolRun() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(2000);
    }
  }

  // Waits until the overlay is up and has had a moment to take the keyboard and pointer.
  bool waitForOverlay() {
    if (!m_started || !testsupport::waitUntil(overlayShown, 10000)) return false;
    x11test::settle(250);
    return true;
  }

  // The exit status, or -1 when the tool did not end in time or crashed.
  int wait(int timeoutMs = 10000) {
    if (!m_started) return -1;
    if (!testsupport::waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs)) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }

private:
  QProcess m_process;
  bool m_started = false;
};

}  // namespace tooltest
