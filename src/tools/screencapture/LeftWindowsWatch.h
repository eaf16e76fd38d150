#pragma once

#include "platform/ScreenGrabber.h"

#include <QList>
#include <QRect>
#include <QRegion>

#include <memory>
#include <optional>

class XcbConnection;

// Tells when windows the application took off the screen are gone and the
// screen already shows what lay beneath them. Where the X server paints the
// beneath itself (no compositing manager, nothing but the root window there)
// that is as soon as they are gone. Where another client's window lay beneath,
// the server reports (DAMAGE) what that client paints afterwards: once it has
// painted all that was covered, the screen is final there too. Anything else
// cannot be seen, and the application's moment is waited for.
class LeftWindowsWatch final {
public:
  enum class State {
    leaving,     // some are still on the screen
    repainting,  // gone; the clients beneath have not yet painted all they must
    gone,        // gone, and the screen is final where they were
    unknowable,  // whether the screen is final cannot be seen
  };

  // What one look at the server found.
  struct Look {
    bool compositing = false;
    bool anyLeftViewable = false;
    // Rectangles of the other mapped top-level windows (input and output).
    QList<QRect> otherTopLevels;
    // What other clients have painted since the windows were seen gone;
    // nothing when the server does not report it.
    std::optional<QRegion> repainted;
  };

  // `windows` name the rectangles they covered; a shaped window covered only
  // its shape, which the watch reads from the server.
  explicit LeftWindowsWatch(QList<LeftWindow> windows);
  ~LeftWindowsWatch();
  LeftWindowsWatch(const LeftWindowsWatch &) = delete;
  LeftWindowsWatch &operator=(const LeftWindowsWatch &) = delete;

  // Asks the server once.
  [[nodiscard]] State check();

  // `covered`: what the windows covered, one region a window (their frames
  // when left empty).
  [[nodiscard]] static State decide(const QList<LeftWindow> &windows, const Look &look,
                                    const QList<QRegion> &covered = {});

private:
  // What a window covered: its frame, within the client its shape.
  [[nodiscard]] QRegion coveredBy(const LeftWindow &window) const;
  // Takes the reported paintings off the connection; those made after
  // `m_goneSequence` count.
  void collectRepaints();

  QList<LeftWindow> m_windows;
  QList<QRegion> m_covered;
  std::unique_ptr<XcbConnection> m_connection;
  quint32 m_damage = 0;  // on the root window; 0 without DAMAGE
  quint8 m_damageEvent = 0;
  // The request after which the windows were seen gone; paintings from
  // then on are the clients' answers to what was uncovered.
  std::optional<quint32> m_goneSequence;
  QRegion m_repainted;
};
