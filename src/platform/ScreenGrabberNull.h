#pragma once

#include "platform/ScreenGrabber.h"

// Where there is no screen to take: grabs nothing.
class ScreenGrabberNull final : public ScreenGrabber {
public:
  [[nodiscard]] QRect screenBounds() const override { return {}; }
  [[nodiscard]] std::optional<QImage> grab(QRect) override { return std::nullopt; }
};
