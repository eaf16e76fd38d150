#pragma once

#include "platform/WindowList.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class RecordingSourceCatalog;

// Point-and-click choice of a display or window to record. While targeting,
// an overlay covers every screen; the display or front-most window under the
// pointer is the target, and releasing the button records it. Frames and
// points share the window list's space (root pixels, y down). GUI thread only.
class RecordingSourceTargetPresenter final : public QObject {
  Q_OBJECT
public:
  enum class Mode { display, window };

  struct Target {
    enum class Kind { display, window };
    Kind kind = Kind::display;
    quint32 id = 0;  // the display identifier or the window
    QRectF frame;
    QString title;
    QString detail;  // the size in pixels, and the application or refresh rate
    QImage icon;     // the application's icon; null for displays
    bool operator==(const Target &) const = default;
  };

  struct Screen {
    QRectF frame;
    std::optional<quint32> displayID;
    QString name;
    double scale = 1;      // pixels per point
    double refreshRate = 0;  // frames per second; 0 when unknown
  };

  // What the presenter reads of the system; the interface implements it.
  class Desktop {
  public:
    virtual ~Desktop() = default;
    // In the system's order.
    [[nodiscard]] virtual QList<Screen> screens() const = 0;
    // Front to back.
    [[nodiscard]] virtual QList<WindowList::Window> windowStack() const = 0;
    [[nodiscard]] virtual std::optional<QPointF> currentPointer() const = 0;
    // The application's icon of a window; null when it has none.
    [[nodiscard]] virtual QImage icon(const WindowList::Window &window) const = 0;
  };
  // The overlay panels, one per screen while targeting, and the Esc key
  // wherever the keyboard is.
  class Overlay {
  public:
    virtual ~Overlay() = default;
    // The panels act on `presenter`, the one targeting.
    virtual void show(RecordingSourceTargetPresenter &presenter) = 0;
    virtual void hide() = 0;
  };
  // What a commit hands on: the recording, after the bar's teleprompter closes.
  class Actions {
  public:
    virtual ~Actions() = default;
    virtual void recordFullscreen(quint32 displayID) = 0;
    virtual void recordWindow(quint32 windowID) = 0;
    virtual void closeTeleprompter() = 0;
  };

  // The desktop, the overlay and the actions outlive the presenter.
  RecordingSourceTargetPresenter(RecordingSourceCatalog &catalog, qint64 ownPid, Desktop &desktop, Overlay &overlay,
                                 Actions &actions);
  // An overlay still up goes with the presenter: its panels act on it.
  ~RecordingSourceTargetPresenter() override;

  [[nodiscard]] const std::optional<Mode> &mode() const { return m_mode; }
  [[nodiscard]] const std::optional<Target> &target() const { return m_target; }
  // The screens the overlay was put up on.
  [[nodiscard]] const QList<Screen> &screens() const { return m_screens; }

  // Starts targeting, or switches running targeting to that mode.
  void begin(Mode mode);
  // Ends targeting; harmless while idle.
  void cancel();
  // The pointer moved to a point.
  void updateTarget(QPointF point);
  // The button went up at a point: records what is there, if anything.
  void commit(QPointF point);

  [[nodiscard]] std::optional<Target> windowTarget(QPointF point) const;
  [[nodiscard]] std::optional<Target> displayTarget(QPointF point) const;
  // The screen that shows the card of a target: the one sharing the largest
  // area with it, the earlier on equal areas; none without screens.
  [[nodiscard]] static std::optional<int> cardScreenIndex(const QList<Screen> &screens, const QRectF &targetFrame);
  // "1920×1080": the frame in pixels, truncated.
  [[nodiscard]] static QString sizeText(const QRectF &frame, double scale);

Q_SIGNALS:
  void modeChanged();
  void targetChanged();

private:
  void snapshotWindowStack();
  void setMode(std::optional<Mode> mode);
  [[nodiscard]] std::optional<WindowList::Window> catalogWindow(quint32 id) const;

  RecordingSourceCatalog &m_catalog;
  qint64 m_ownPid = 0;
  Desktop &m_desktop;
  Overlay &m_overlay;
  Actions &m_actions;
  std::optional<Mode> m_mode;
  std::optional<Target> m_target;
  QList<Screen> m_screens;
  QList<WindowList::Window> m_windowStack;
  bool m_overlayShown = false;
};
