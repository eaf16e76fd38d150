#include "ui/GlassSurface.h"

#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t *connection() {
  auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return result;
}

// Plays a compositing manager by owning its selection with a window of our own.
class FakeCompositor {
public:
  explicit FakeCompositor(xcb_connection_t *c) : m_c(c) {
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    m_window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, m_window, atom(c, "_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);
  }
  ~FakeCompositor() {
    xcb_destroy_window(m_c, m_window);
    xcb_flush(m_c);
  }

private:
  xcb_connection_t *m_c;
  xcb_window_t m_window;
};

}  // namespace

TEST(GlassSurfaceX11, DetectsWhetherACompositingManagerRuns) {
  xcb_connection_t *c = connection();
  ASSERT_NE(c, nullptr) << "needs the X server the x11 tests run on";
  // Xvfb with openbox has no compositor.
  EXPECT_FALSE(GlassSurface::compositorRunning());
  QWidget opaque;
  GlassSurface::configureWindow(&opaque);
  EXPECT_FALSE(opaque.testAttribute(Qt::WA_TranslucentBackground));
  {
    FakeCompositor compositor(c);
    // Known once the server has told the application.
    EXPECT_TRUE(testsupport::waitUntil([] { return GlassSurface::compositorRunning(); }));
    QWidget translucent;
    GlassSurface::configureWindow(&translucent);
    EXPECT_TRUE(translucent.testAttribute(Qt::WA_TranslucentBackground));
  }
  EXPECT_TRUE(testsupport::waitUntil([] { return !GlassSurface::compositorRunning(); }));
}

TEST(GlassSurfaceX11, GlassWindowWithoutCompositorGetsTheOpaqueMaterial) {
  QWidget window;
  GlassSurface::configureWindow(&window);
  QImage image(20, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QPainterPath shape;
  shape.addRect(0, 0, 20, 20);
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, &window);
  painter.end();
  EXPECT_EQ(image.pixelColor(10, 10).alpha(), 255);
}
