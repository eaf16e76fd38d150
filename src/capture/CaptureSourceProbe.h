#pragma once

#include "capture/CaptureSource.h"
#include "platform/WindowList.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class InputMonitor;

// Names the application and window a capture came from. Made when a capture
// starts: it notes the frontmost application and the on-screen windows, can
// record where the left button went down and up while the user selects (the
// screen-capture tool's clicks included), and at the end picks one window and
// names it. GUI thread only. Window-list coordinates are root pixels, y down,
// the same space as the pointer's on X11.
class CaptureSourceProbe final : public QObject {
  Q_OBJECT
public:
  enum class PointerTracking { off, on };

  struct Target {
    enum class Kind { fullscreen, window, area };
    Kind kind = Kind::area;
    // For fullscreen: the display captured; none stands for all displays.
    std::optional<quint32> displayID;

    static Target fullscreen(std::optional<quint32> displayID) { return {Kind::fullscreen, displayID}; }
    static Target window() { return {Kind::window, std::nullopt}; }
    static Target area() { return {Kind::area, std::nullopt}; }
  };

  // A window that may name a capture.
  struct Window {
    qint64 pid = 0;        // 0 when the client does not say
    QString ownerName;     // the window's class (WM_CLASS), else its instance; may be empty
    std::optional<QString> title;  // trimmed; none when missing or blank
    QRect bounds;

    bool operator==(const Window &) const = default;
  };

  // What the probe reads of the system; the real one by default.
  struct Environment {
    std::function<QList<WindowList::Window>()> windows;
    std::function<std::optional<qint64>()> frontmostPid;
    std::function<std::optional<QPoint>()> pointer;
    std::function<std::optional<QRect>(quint32 displayID)> displayBounds;
    std::function<bool(qint64 pid)> isRunning;
    qint64 ownPid = 0;

    [[nodiscard]] static Environment system();
  };

  explicit CaptureSourceProbe(PointerTracking tracking, QObject *parent = nullptr);
  CaptureSourceProbe(PointerTracking tracking, Environment environment, QObject *parent = nullptr);
  ~CaptureSourceProbe() override;

  // Stops recording and names the source of the capture; none when no window
  // qualifies. Call once; later presses are no longer recorded.
  [[nodiscard]] std::optional<CaptureSource> finish(const Target &target);

  [[nodiscard]] const QList<Window> &windows() const { return m_windows; }
  [[nodiscard]] std::optional<qint64> frontmostPid() const { return m_frontmostPid; }
  [[nodiscard]] std::optional<QPoint> pressedAt() const { return m_pressedAt; }
  [[nodiscard]] std::optional<QPoint> releasedAt() const { return m_releasedAt; }
  // True while presses and releases are being recorded.
  [[nodiscard]] bool isTracking() const;

  // The windows that may name a capture, front to back: ordinary windows that
  // are not transparent, not this process's, at least 40 x 40, and not owned
  // by the window server's own helpers.
  [[nodiscard]] static QList<Window> qualifyingWindows(const QList<WindowList::Window> &windows, qint64 ownPid);

  // The window a capture of `target` came from. `displayBounds` is the
  // captured display's frame (fullscreen only; none for all displays);
  // `pointerNow` is asked only when no recorded point serves.
  [[nodiscard]] static std::optional<Window> pickWindow(const QList<Window> &windows, const Target &target,
                                                        std::optional<qint64> frontmostPid,
                                                        std::optional<QRect> displayBounds,
                                                        std::optional<QPoint> pressedAt,
                                                        std::optional<QPoint> releasedAt,
                                                        const std::function<std::optional<QPoint>()> &pointerNow);

  // The window's class stands for the bundle identifier and is known only
  // while its process runs; the name is the window's owner's.
  [[nodiscard]] static CaptureSource nameSource(const Window &window, bool applicationRunning);

private:
  void stop();

  Environment m_environment;
  QList<Window> m_windows;
  std::optional<qint64> m_frontmostPid;
  std::optional<QPoint> m_pressedAt;
  std::optional<QPoint> m_releasedAt;
  std::unique_ptr<InputMonitor> m_monitor;
};
