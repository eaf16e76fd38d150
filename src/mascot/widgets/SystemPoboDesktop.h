#pragma once

#include "mascot/widgets/PoboDesktop.h"

#include <memory>

class PoboPointerButtons;
namespace PoboPresence {
class FullScreenCache;
}

// The desktop as it is: the monotonic clock, the real pointer and its raw
// button state, the desktop's motion setting and its full-screen windows.
class SystemPoboDesktop final : public PoboDesktop {
public:
  SystemPoboDesktop();
  ~SystemPoboDesktop() override;

  [[nodiscard]] double now() const override;
  [[nodiscard]] QPointF pointer() const override;
  // The raw input monitor starts with the first call, the mascot's first look, not before.
  [[nodiscard]] bool leftButtonDown() const override;
  [[nodiscard]] bool reducedMotion() const override;
  [[nodiscard]] bool fullScreenApp(const QScreen *screen) const override;
  [[nodiscard]] double random(double low, double high) const override;

private:
  mutable std::unique_ptr<PoboPointerButtons> m_buttons;
  std::unique_ptr<PoboPresence::FullScreenCache> m_fullScreen;
};
