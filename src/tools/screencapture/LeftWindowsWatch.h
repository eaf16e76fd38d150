#pragma once

#include "platform/ScreenGrabber.h"

#include <QList>
#include <QRect>

#include <memory>

class XcbConnection;

// Tells when windows the application took off the screen are gone and the
// screen already shows what lay beneath them. That is known only where the X
// server paints it itself: no compositing manager, and nothing but the root
// window beneath them. Anywhere else the beneath is a client's to repaint,
// and the application's moment is waited for.
class LeftWindowsWatch final {
public:
  enum class State {
    leaving,     // some are still on the screen
    gone,        // gone, and the screen is final where they were
    unknowable,  // whether the screen is final cannot be seen
  };

  // What one look at the server found.
  struct Look {
    bool compositing = false;
    bool anyLeftViewable = false;
    // Rectangles of the other mapped top-level windows (input and output).
    QList<QRect> otherTopLevels;
  };

  explicit LeftWindowsWatch(QList<LeftWindow> windows);
  ~LeftWindowsWatch();
  LeftWindowsWatch(const LeftWindowsWatch &) = delete;
  LeftWindowsWatch &operator=(const LeftWindowsWatch &) = delete;

  // Asks the server once.
  [[nodiscard]] State check();

  [[nodiscard]] static State decide(const QList<LeftWindow> &windows, const Look &look);

private:
  QList<LeftWindow> m_windows;
  std::unique_ptr<XcbConnection> m_connection;
};
