#include "platform/Compositor.h"

#include <gtest/gtest.h>

// The offscreen platform has no X selection to ask: the caller's assumption
// is the answer.
TEST(Compositor, OffX11TheCallersAssumptionIsTheAnswer) {
  EXPECT_FALSE(Compositor::isRunning(Compositor::OffX11::assumeNone));
  EXPECT_TRUE(Compositor::isRunning(Compositor::OffX11::assumeRunning));
  EXPECT_FALSE(Compositor::isRunning()) << "windows stay opaque unless a caller says otherwise";
}
