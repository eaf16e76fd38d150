#include "annotation/widgets/AnnotationToolDock.h"

#include "platform/Appearance.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void sendDockHover(QWidget *button, bool entering) {
  if (entering) {
    QEnterEvent enter(QPointF(18, 18), QPointF(18, 18), QPointF(18, 18));
    QCoreApplication::sendEvent(button, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
  }
}

TEST(AnnotationDockButtonHover, UnderReducedMotionTheHoverLookIsThereAtOnce) {
  Appearance::shared().forceReducedMotion(true);
  AnnotationDockButton button(QStringLiteral("rectangle"), QStringLiteral("Rectangle"), QStringLiteral("Rectangle"), {});
  sendDockHover(&button, true);
  EXPECT_EQ(button.hoverProgress(), 1);
  sendDockHover(&button, false);
  EXPECT_EQ(button.hoverProgress(), 0);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(AnnotationDockButtonHover, OtherwiseItGrowsAlongTheQuickSpring) {
  Appearance::shared().forceReducedMotion(false);
  AnnotationDockButton button(QStringLiteral("rectangle"), QStringLiteral("Rectangle"), QStringLiteral("Rectangle"), {});
  button.show();
  sendDockHover(&button, true);
  EXPECT_LT(button.hoverProgress(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return button.hoverProgress() == 1; }, 3000));
  sendDockHover(&button, false);
  EXPECT_GT(button.hoverProgress(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return button.hoverProgress() == 0; }, 3000));
  Appearance::shared().forceReducedMotion(std::nullopt);
}

}  // namespace
