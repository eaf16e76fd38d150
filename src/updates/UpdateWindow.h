#pragma once

#include <functional>

// The update window as its user driver sees it. GUI thread.
class UpdateWindow {
public:
  virtual ~UpdateWindow() = default;

  // Shows the window in front; with `activate` the application first becomes
  // a regular, active application (counted once per opening).
  virtual void present(bool activate) = 0;
  // Closes the window and gives back what present() counted.
  virtual void close() = 0;
  [[nodiscard]] virtual bool isOpen() const = 0;
  // Runs instead of closing when the user asks the window to close.
  virtual void setOnUserClose(std::function<void()> callback) = 0;
};
