#include "CaptureSourceProbe.h"

#include "platform/Displays.h"
#include "platform/InputMonitor.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kLeftButton = 1;
constexpr int kMinimumSide = 40;

const QStringList kHelperOwners{QStringLiteral("Window Server"), QStringLiteral("Dock"),
                                QStringLiteral("screencapture"), QStringLiteral("Screenshot"),
                                QStringLiteral("Control Center")};

// The left and top edges are inside, the right and bottom edges outside.
bool containsPoint(const QRect &bounds, QPointF point) {
  return point.x() >= bounds.x() && point.x() < bounds.x() + bounds.width() && point.y() >= bounds.y() &&
         point.y() < bounds.y() + bounds.height();
}

std::optional<CaptureSourceProbe::Window> topmostWindow(const QList<CaptureSourceProbe::Window> &windows,
                                                        std::optional<QPointF> point) {
  if (!point) return std::nullopt;
  for (const CaptureSourceProbe::Window &window : windows) {
    if (containsPoint(window.bounds, *point)) return window;
  }
  return std::nullopt;
}

std::optional<QPointF> toPointF(std::optional<QPoint> point) {
  if (!point) return std::nullopt;
  return QPointF(*point);
}

qint64 overlapArea(const QRect &a, const QRect &b) {
  const QRect overlap = a.intersected(b);
  return overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
}

bool processIsRunning(qint64 pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

CaptureSourceProbe::Environment CaptureSourceProbe::Environment::system() {
  Environment environment;
  environment.windows = &WindowList::onScreenWindows;
  environment.frontmostPid = &WindowList::frontmostPid;
  environment.pointer = &WindowList::pointerPosition;
  environment.displayBounds = [](quint32 id) -> std::optional<QRect> {
    if (const auto display = Displays::find(id)) return display->bounds;
    return std::nullopt;
  };
  environment.isRunning = &processIsRunning;
  environment.ownPid = QCoreApplication::applicationPid();
  return environment;
}

CaptureSourceProbe::CaptureSourceProbe(PointerTracking tracking, QObject *parent)
    : CaptureSourceProbe(tracking, Environment::system(), parent) {}

CaptureSourceProbe::CaptureSourceProbe(PointerTracking tracking, Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)) {
  m_windows = qualifyingWindows(m_environment.windows(), m_environment.ownPid);
  m_frontmostPid = m_environment.frontmostPid();
  if (m_frontmostPid == m_environment.ownPid) m_frontmostPid.reset();
  if (tracking == PointerTracking::off) return;
  m_monitor = std::make_unique<InputMonitor>();
  connect(m_monitor.get(), &InputMonitor::buttonPressed, this, [this](int button, QPoint at) {
    if (button == kLeftButton) m_pressedAt = at;
  });
  connect(m_monitor.get(), &InputMonitor::buttonReleased, this, [this](int button, QPoint at) {
    if (button == kLeftButton) m_releasedAt = at;
  });
  // Without XInput 2 the capture is named from the pointer's last place.
  if (!m_monitor->start()) m_monitor.reset();
}

CaptureSourceProbe::~CaptureSourceProbe() = default;

bool CaptureSourceProbe::isTracking() const { return m_monitor && m_monitor->isRunning(); }

void CaptureSourceProbe::stop() {
  if (!m_monitor) return;
  m_monitor->stop();
  // A handler may still be on the stack when finish runs from a signal.
  m_monitor.release()->deleteLater();
}

std::optional<CaptureSource> CaptureSourceProbe::finish(const Target &target) {
  stop();
  std::optional<QRect> displayBounds;
  if (target.kind == Target::Kind::fullscreen && target.displayID) {
    // A display that is gone has no bounds, and no window lies on it.
    displayBounds = m_environment.displayBounds(*target.displayID).value_or(QRect());
  }
  const auto window = pickWindow(m_windows, target, m_frontmostPid, displayBounds, m_pressedAt, m_releasedAt,
                                 m_environment.pointer);
  if (!window) return std::nullopt;
  return nameSource(*window, m_environment.isRunning(window->pid));
}

QList<CaptureSourceProbe::Window> CaptureSourceProbe::qualifyingWindows(const QList<WindowList::Window> &windows,
                                                                        qint64 ownPid) {
  QList<Window> qualifying;
  for (const WindowList::Window &window : windows) {
    if (window.layer != WindowList::kNormalLayer) continue;
    if (window.opacity && !(*window.opacity > 0)) continue;
    // X11 clients need not name their process; only this process's windows are known to be ours.
    if (window.pid == ownPid) continue;
    if (window.frame.width() < kMinimumSide || window.frame.height() < kMinimumSide) continue;
    const QString owner = window.className.isEmpty() ? window.instanceName : window.className;
    if (kHelperOwners.contains(owner)) continue;
    const QString title = window.title.trimmed();
    qualifying.append({window.pid, owner, title.isEmpty() ? std::nullopt : std::optional(title), window.frame});
  }
  return qualifying;
}

std::optional<CaptureSourceProbe::Window> CaptureSourceProbe::pickWindow(
    const QList<Window> &windows, const Target &target, std::optional<qint64> frontmostPid,
    std::optional<QRect> displayBounds, std::optional<QPoint> pressedAt, std::optional<QPoint> releasedAt,
    const std::function<std::optional<QPoint>()> &pointerNow) {
  switch (target.kind) {
    case Target::Kind::fullscreen: {
      QList<Window> candidates;
      for (const Window &window : windows) {
        if (!displayBounds || window.bounds.intersects(*displayBounds)) candidates.append(window);
      }
      if (candidates.isEmpty()) return std::nullopt;
      if (frontmostPid) {
        for (const Window &window : candidates) {
          if (window.pid == *frontmostPid) return window;
        }
      }
      return candidates.first();
    }
    case Target::Kind::window:
      return topmostWindow(windows, toPointF(releasedAt ? releasedAt : pointerNow()));
    case Target::Kind::area:
      if (pressedAt && releasedAt) {
        const QRect selection(QPoint(std::min(pressedAt->x(), releasedAt->x()), std::min(pressedAt->y(), releasedAt->y())),
                              QSize(std::abs(releasedAt->x() - pressedAt->x()), std::abs(releasedAt->y() - pressedAt->y())));
        const QPointF centre(selection.x() + selection.width() / 2.0, selection.y() + selection.height() / 2.0);
        if (auto window = topmostWindow(windows, centre)) return window;
        if (windows.isEmpty()) return std::nullopt;
        qsizetype best = 0;
        qint64 bestArea = overlapArea(windows.first().bounds, selection);
        for (qsizetype i = 1; i < windows.size(); ++i) {
          const qint64 area = overlapArea(windows[i].bounds, selection);
          if (area > bestArea) {
            best = i;
            bestArea = area;
          }
        }
        if (bestArea > 0) return windows[best];
        return std::nullopt;
      }
      return topmostWindow(windows, toPointF(releasedAt ? releasedAt : pointerNow()));
  }
  return std::nullopt;
}

CaptureSource CaptureSourceProbe::nameSource(const Window &window, bool applicationRunning) {
  CaptureSource source;
  if (applicationRunning && !window.ownerName.isEmpty()) source.bundleIdentifier = window.ownerName;
  source.appName = window.ownerName;
  source.windowTitle = window.title;
  return source;
}
