#include "platform/Compositor.h"

#include "X11TestWindow.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Plays a compositing manager by owning its selection with a window of its own.
class SelectionOwner {
public:
  explicit SelectionOwner(XcbConnection &x) : m_x(x) {
    m_window = xcb_generate_id(x.get());
    xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, m_window, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(x.get(), m_window, x.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    x.sync();
  }
  ~SelectionOwner() {
    xcb_destroy_window(m_x.get(), m_window);
    m_x.sync();
  }

private:
  XcbConnection &m_x;
  xcb_window_t m_window = 0;
};

}  // namespace

// On X11 the selection decides, whatever a caller would assume elsewhere; the
// answer follows the owner as the server reports it coming and going.
TEST(CompositorX11, TheSelectionOwnerDecidesWhateverTheAssumption) {
  XcbConnection x;
  ASSERT_TRUE(x.isValid()) << "needs the X server the x11 tests run on";
  for (const auto assumption : {Compositor::OffX11::assumeNone, Compositor::OffX11::assumeRunning}) {
    SCOPED_TRACE(int(assumption));
    EXPECT_FALSE(Compositor::isRunning(assumption)) << "Xvfb with openbox has no compositor";
    {
      SelectionOwner compositor(x);
      EXPECT_TRUE(testsupport::waitUntil([&] { return Compositor::isRunning(assumption); }));
      EXPECT_TRUE(Compositor::isRunningOn(x.get()).value_or(false));
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return !Compositor::isRunning(assumption); }))
        << "the owner went away with its window";
    EXPECT_FALSE(Compositor::isRunningOn(x.get()).value_or(true));
  }
}
