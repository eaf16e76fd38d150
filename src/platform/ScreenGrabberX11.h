#pragma once

#include "platform/ScreenGrabber.h"

#include <memory>

// Grabs the root window of the X server through shared memory (MIT-SHM) where
// the server offers it, else through plain GetImage. Handles the usual 24- and
// 32-bit TrueColor layouts of 32 bits per pixel; other layouts grab nothing.
// The screen's size is read when the grabber is made.
class ScreenGrabberX11 final : public ScreenGrabber {
public:
  // Nothing when no X server can be reached.
  [[nodiscard]] static std::unique_ptr<ScreenGrabberX11> create();
  ~ScreenGrabberX11() override;

  [[nodiscard]] QRect screenBounds() const override;
  [[nodiscard]] std::optional<QImage> grab(QRect area) override;

  enum class Transport { sharedMemory, getImage };
  // Which way the next grabs go; shared memory falls back to GetImage by itself.
  [[nodiscard]] Transport transport() const;
  // For tests: use only GetImage from now on.
  void disableSharedMemory();

private:
  ScreenGrabberX11();
  struct Private;
  std::unique_ptr<Private> d;
};
