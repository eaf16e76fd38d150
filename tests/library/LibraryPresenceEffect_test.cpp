#include "library/widgets/LibraryPresenceEffect.h"
#include "platform/Appearance.h"
#include "support/TestEnvironment.h"
#include "ui/Motion.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class PresenceSolid final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

struct PresenceHost {
  QWidget window;
  PresenceSolid *target = new PresenceSolid;
  LibraryPresenceEffect *effect = nullptr;

  explicit PresenceHost(bool startHidden) {
    window.resize(200, 120);
    target->setParent(&window);
    target->setGeometry(50, 40, 100, 40);
    if (startHidden) target->hide();
    effect = new LibraryPresenceEffect(0.7, LibraryPresenceEffect::Anchor::centre, 10, target);
    window.show();
  }
  ~PresenceHost() { Appearance::shared().forceReducedMotion(std::nullopt); }
};

TEST(LibraryPresenceEffect, ComesAndGoesAlongTheSpringThenRestsWithoutTheEffect) {
  Appearance::shared().forceReducedMotion(false);
  PresenceHost host(true);
  EXPECT_FALSE(host.effect->isPresent());
  host.effect->setPresent(true, Animation::morph());
  EXPECT_TRUE(host.target->isVisible()) << "shown as it comes";
  EXPECT_TRUE(host.effect->isAnimating());
  EXPECT_TRUE(host.effect->isEnabled());
  // Halfway in, the widget is drawn smaller and fainter than itself.
  ASSERT_TRUE(testsupport::waitUntil([&] { return host.effect->presence() > 0.3; }));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !host.effect->isAnimating(); }));
  EXPECT_DOUBLE_EQ(host.effect->presence(), 1.0);
  EXPECT_FALSE(host.effect->isEnabled()) << "at rest the widget draws itself";
  EXPECT_EQ(host.window.grab().toImage().pixelColor(52, 42), QColor(Qt::red));

  host.effect->setPresent(false, Animation::morph());
  EXPECT_TRUE(host.target->isVisible()) << "still leaving";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !host.target->isVisible(); }));
  EXPECT_DOUBLE_EQ(host.effect->presence(), 0.0);
}

TEST(LibraryPresenceEffect, DrawsNothingAtTheStartOfItsWayIn) {
  Appearance::shared().forceReducedMotion(false);
  PresenceHost host(true);
  host.effect->setPresent(true, Animation::fold());
  ASSERT_DOUBLE_EQ(host.effect->presence(), 0.0);  // no frame of the spring has run yet
  EXPECT_NE(host.window.grab().toImage().pixelColor(100, 60), QColor(Qt::red));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !host.effect->isAnimating(); }));
  EXPECT_EQ(host.window.grab().toImage().pixelColor(100, 60), QColor(Qt::red));
}

TEST(LibraryPresenceEffect, ReducedMotionShowsAndHidesAtOnce) {
  Appearance::shared().forceReducedMotion(true);
  PresenceHost host(false);
  EXPECT_TRUE(host.effect->isPresent());
  host.effect->setPresent(false, Animation::morph());
  EXPECT_FALSE(host.target->isVisible());
  EXPECT_FALSE(host.effect->isAnimating());
  host.effect->setPresent(true, Animation::morph());
  EXPECT_TRUE(host.target->isVisible());
  EXPECT_DOUBLE_EQ(host.effect->presence(), 1.0);
  EXPECT_FALSE(host.effect->isEnabled());
}

}  // namespace
