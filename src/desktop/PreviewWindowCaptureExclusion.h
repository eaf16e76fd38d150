#pragma once

#include "platform/ScreenGrabber.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class UserDefaults;

// The registry of the application's own windows (panels, shelf, library,
// recording bar, settings...) that stay out of still captures unless
// "includeAppWindowsInCaptures" is on. X11 cannot leave one client's windows
// out of another's grab, so windows whose sharing type is none are hidden
// while the screen-capture tool runs and shown again afterwards; one that
// shows while a capture runs (shown again by its owner, or new) is kept off
// the screen until the last capture ends. The table holds windows weakly: a
// window that is destroyed simply leaves it. The registered windows follow
// the setting as it changes. GUI thread only.
class PreviewWindowCaptureExclusion final : public QObject {
  Q_OBJECT
public:
  enum class SharingType {
    none,      // left out of captures
    readOnly,  // may be captured
  };

  // The windows hidden for one capture; they come back when this goes. From
  // hideForCapture(), it also holds the capture open until then (isCapturing()).
  class HiddenWindows {
  public:
    HiddenWindows() = default;
    // `kept`: the dialogs left on the screen, raised again over the windows that come back.
    explicit HiddenWindows(QList<QPointer<QObject>> windows, std::optional<QList<LeftWindow>> left = std::nullopt,
                           QList<QPointer<QObject>> kept = {})
        : m_windows(std::move(windows)), m_left(std::move(left)), m_kept(std::move(kept)) {}
    HiddenWindows(HiddenWindows &&other) noexcept
        : m_windows(std::exchange(other.m_windows, {})), m_left(std::exchange(other.m_left, std::nullopt)),
          m_kept(std::exchange(other.m_kept, {})), m_capture(std::exchange(other.m_capture, nullptr)),
          m_captureNumber(other.m_captureNumber) {}
    HiddenWindows &operator=(HiddenWindows &&other) noexcept;
    HiddenWindows(const HiddenWindows &) = delete;
    HiddenWindows &operator=(const HiddenWindows &) = delete;
    ~HiddenWindows() { restore(); }

    [[nodiscard]] bool isEmpty() const { return m_windows.isEmpty(); }
    // Shows the windows again (those still alive); later calls do nothing.
    void restore();
    // Where the hidden windows were, as they were hidden; nothing unless
    // every one of them could be told.
    [[nodiscard]] const std::optional<QList<LeftWindow>> &leftWindows() const { return m_left; }

  private:
    friend class PreviewWindowCaptureExclusion;
    QList<QPointer<QObject>> m_windows;
    std::optional<QList<LeftWindow>> m_left;
    QList<QPointer<QObject>> m_kept;
    QPointer<PreviewWindowCaptureExclusion> m_capture;  // whose capture this holds open
    quint64 m_captureNumber = 0;
  };

  explicit PreviewWindowCaptureExclusion(UserDefaults &defaults, QObject *parent = nullptr);
  ~PreviewWindowCaptureExclusion() override;

  // Adds a top-level window (a QWindow or a QWidget) once and gives it the
  // sharing type the setting asks for now. Registered while a capture runs,
  // a shown window is kept off the screen like one shown then.
  void registerWindow(QObject *window);

  [[nodiscard]] std::optional<SharingType> sharingType(const QObject *window) const;
  // The sharing type the setting asks for now: what a window registered now gets.
  [[nodiscard]] SharingType sharingForSetting() const;
  // What `window` gets: none for one marked never shared, else the setting's.
  [[nodiscard]] SharingType sharingFor(const QObject *window) const;
  // The registered windows still alive, in the order they were registered.
  [[nodiscard]] QList<QObject *> registeredWindows() const;

  // Hides the visible registered windows whose sharing type is none; a
  // dialog (or any modal window) is never hidden: it stays, and shows in the capture.
  // Given the area the capture takes (root pixels), a window that is told to
  // lie wholly outside it stays on the screen: nothing of it could show.
  [[nodiscard]] HiddenWindows hideForCapture(std::optional<QRect> area = std::nullopt);
  // True from hideForCapture() until its windows are restored: a window of
  // ours shown meanwhile would be in the picture, so it is kept off the
  // screen until captureEnded() (or waits for it, as the shelf's card does).
  [[nodiscard]] bool isCapturing() const { return !m_runningAreas.isEmpty(); }
  // The registered windows that showed while a capture runs, kept off the screen until it ends.
  [[nodiscard]] QList<QObject *> heldBackWindows() const;

  // The X window and the covered rectangle of a shown window; nothing when
  // it has none. Handles QWindow; the application installs one that knows
  // widgets.
  std::function<std::optional<LeftWindow>(const QObject *)> describeWindow;
  // Takes a shown window off the screen while its owner still sees it shown
  // (`true`: it may be in the middle of showing; false when it cannot be
  // kept off), or puts it back (`false`: on the screen again if it is still
  // shown). A window only hidden would be shown again by an owner that keeps
  // it up (the side tab's tick), and a window cannot be stopped from reaching
  // the screen once it shows, so this needs the window's own kind: the
  // application installs one for widgets. Without it, windows shown during a
  // capture are left as they are.
  std::function<bool(QObject *, bool)> keepOffScreen;

Q_SIGNALS:
  // The last capture running has given its windows back.
  void captureEnded();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct Entry {
    QPointer<QObject> window;
    SharingType sharing = SharingType::none;
  };

  void prune();
  // Gives every registered window the sharing type the setting asks for now.
  void refreshRegisteredWindows();
  // A registered window of ours that is shown while a capture runs, and
  // could be in its picture, leaves the screen until the last capture ends.
  void holdBackIfShown(QObject *window);
  [[nodiscard]] bool meetsRunningCapture(const QObject *window) const;
  // Ends one capture; true when it was the last running.
  bool endCapture(quint64 number);
  void bringBackHeldWindows();

  UserDefaults &m_defaults;
  QList<Entry> m_entries;
  // The area of each running capture (nothing: the whole screen), by its number.
  QMap<quint64, std::optional<QRect>> m_runningAreas;
  quint64 m_nextCapture = 1;
  QList<QPointer<QObject>> m_heldBack;
};
