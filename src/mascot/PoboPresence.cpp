#include "PoboPresence.h"

#include "platform/Displays.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace PoboPresence {

namespace {

// The kernel keeps a process's short name in 16 bytes, the last a zero.
constexpr qsizetype kPresenceCommLength = 15;
constexpr double kFullScreenCacheSeconds = 0.9;
constexpr double kProcessTableSeconds = 0.5;

double distanceToFrame(const QRectF &frame, QPointF point) {
  const double dx = std::max({frame.left() - point.x(), point.x() - frame.right(), 0.0});
  const double dy = std::max({frame.top() - point.y(), point.y() - frame.bottom(), 0.0});
  return std::hypot(dx, dy);
}

QSet<quint32> readCoveredDisplays() {
  QList<DisplayBounds> displays;
  for (const DisplayInfo &display : Displays::list()) displays << DisplayBounds{display.id, display.bounds};
  return displaysCoveredByOtherApps(WindowList::onScreenWindows(), QCoreApplication::applicationPid(), displays);
}

}  // namespace

std::optional<int> screenIndexContaining(const QList<QRectF> &frames, QPointF point) {
  for (int i = 0; i < frames.size(); ++i) {
    const QRectF &frame = frames[i];
    if (point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() && point.y() < frame.bottom())
      return i;
  }
  std::optional<int> nearest;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < frames.size(); ++i) {
    const double distance = distanceToFrame(frames[i], point);
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

std::optional<int> rightMostIndex(const QList<QRectF> &frames) {
  std::optional<int> chosen;
  for (int i = 0; i < frames.size(); ++i) {
    if (!chosen) {
      chosen = i;
      continue;
    }
    const QRectF &best = frames[*chosen];
    const QRectF &frame = frames[i];
    if (frame.right() > best.right() || (frame.right() == best.right() && frame.top() < best.top())) chosen = i;
  }
  return chosen;
}

QSet<quint32> displaysCoveredByOtherApps(const QList<WindowList::Window> &windows, qint64 ownPid,
                                         const QList<DisplayBounds> &displays) {
  QSet<quint32> covered;
  for (const WindowList::Window &window : windows) {
    if (window.layer != WindowList::kNormalLayer) continue;
    if (window.pid != 0 && window.pid == ownPid) continue;
    if (window.opacity && *window.opacity <= 0) continue;
    if (!window.frame.isValid()) continue;
    const QRect &w = window.frame;
    for (const DisplayBounds &display : displays) {
      const QRect &d = display.bounds;
      if (w.width() >= d.width() - 1 && w.height() >= d.height() - 1 && std::abs(w.x() - d.x()) <= 1 &&
          std::abs(w.y() - d.y()) <= 1)
        covered.insert(display.id);
    }
  }
  return covered;
}

FullScreenCache::FullScreenCache() : FullScreenCache(readCoveredDisplays, PoboClock::uptime) {}

FullScreenCache::FullScreenCache(Reader reader, PoboClock::Source clock)
    : m_reader(std::move(reader)), m_clock(std::move(clock)) {}

bool FullScreenCache::fullScreenApp(std::optional<quint32> displayID) {
  if (!displayID) return false;
  const double now = m_clock();
  if (now - m_checkedAt >= kFullScreenCacheSeconds) {
    m_checkedAt = now;
    m_fullScreenDisplays = m_reader();
  }
  return m_fullScreenDisplays.contains(*displayID);
}

ProcessTable::ProcessTable() : ProcessTable(readProcessNames, PoboClock::uptime) {}

ProcessTable::ProcessTable(Reader reader, PoboClock::Source clock)
    : m_reader(std::move(reader)), m_clock(std::move(clock)) {}

bool ProcessTable::isProcessRunning(const QString &name) {
  const double now = m_clock();
  if (!m_readAt || now - *m_readAt >= kProcessTableSeconds) {
    m_readAt = now;
    m_names = m_reader();
  }
  return m_names.contains(name);
}

QStringList ProcessTable::readProcessNames() {
  QStringList names;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    if (entry.toLongLong(&isPid) <= 0 || !isPid) continue;
    QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly)) continue;
    QByteArray commBytes = comm.readAll();
    if (commBytes.endsWith('\n')) commBytes.chop(1);
    const QString shortName = QString::fromUtf8(commBytes);
    if (shortName.isEmpty()) continue;
    names << shortName;
    if (shortName.toUtf8().size() < kPresenceCommLength) continue;
    QFile commandLine(proc.filePath(entry + QStringLiteral("/cmdline")));
    if (!commandLine.open(QIODevice::ReadOnly)) continue;
    const QByteArray arguments = commandLine.read(4096);
    const QByteArray first = arguments.left(arguments.indexOf('\0') < 0 ? arguments.size() : arguments.indexOf('\0'));
    const QString program = QFileInfo(QString::fromUtf8(first)).fileName();
    if (!program.isEmpty() && program != shortName) names << program;
  }
  return names;
}

}  // namespace PoboPresence
