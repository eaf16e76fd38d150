#pragma once

#include "mascot/PoboClock.h"
#include "platform/WindowList.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the mascot and the side tab live and when they step aside. Frames,
// windows and points share one space: root pixels, y growing downwards.
namespace PoboPresence {

// The first frame containing the point (left and top edges inside, right and
// bottom outside); otherwise the nearest frame by the distance to its edges,
// the earlier one on a tie; none only for no frames.
[[nodiscard]] std::optional<int> screenIndexContaining(const QList<QRectF> &frames, QPointF point);

// The frame with the greatest right edge; between equal right edges the upper
// one; between frames equal in both the earlier one. None for no frames.
[[nodiscard]] std::optional<int> rightMostIndex(const QList<QRectF> &frames);

struct DisplayBounds {
  quint32 id = 0;
  QRect bounds;
};

// The displays that an ordinary window of another process covers completely
// (within a point of the display's origin and size). Windows at other layers,
// of this process (`ownPid`) or fully transparent never count.
[[nodiscard]] QSet<quint32> displaysCoveredByOtherApps(const QList<WindowList::Window> &windows, qint64 ownPid,
                                                       const QList<DisplayBounds> &displays);

// Whether another application is full screen on a display, from a window list
// read at most once per 0.9 s, whoever asks.
class FullScreenCache {
public:
  using Reader = std::function<QSet<quint32>()>;

  // The real window list and displays, and the monotonic clock.
  FullScreenCache();
  FullScreenCache(Reader reader, PoboClock::Source clock);

  // No display: false without reading the window list.
  [[nodiscard]] bool fullScreenApp(std::optional<quint32> displayID);

private:
  Reader m_reader;
  PoboClock::Source m_clock;
  double m_checkedAt = 0;
  QSet<quint32> m_fullScreenDisplays;
};

// Whether a process of a given name runs. The process table is read at most
// twice a second, however often it is asked.
class ProcessTable {
public:
  // The names of the running processes.
  using Reader = std::function<QStringList()>;

  ProcessTable();
  ProcessTable(Reader reader, PoboClock::Source clock);

  [[nodiscard]] bool isProcessRunning(const QString &name);

  // The names of /proc: each process's short name, and for a short name cut
  // at the kernel's 15 bytes also the file name of its first argument.
  [[nodiscard]] static QStringList readProcessNames();

private:
  Reader m_reader;
  PoboClock::Source m_clock;
  std::optional<double> m_readAt;
  QStringList m_names;
};

// The name the still-capture tool runs under; the mascot and the side tab do
// not react to the pointer while it runs (an interactive selection).
inline const QString kScreenCaptureTool = QStringLiteral("glimmora-screencapture");

}  // namespace PoboPresence
