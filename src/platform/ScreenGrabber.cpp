#include "ScreenGrabber.h"

#include "platform/ScreenGrabberNull.h"
#include "platform/ScreenGrabberX11.h"

std::unique_ptr<ScreenGrabber> makeScreenGrabber() {
  if (auto x11 = ScreenGrabberX11::create()) return x11;
  return std::make_unique<ScreenGrabberNull>();
}
