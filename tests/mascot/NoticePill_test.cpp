#include "mascot/NoticePillModel.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboPlacement.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/NoticePillView.h"
#include "mascot/widgets/PoboPanel.h"

#include "artwork/MascotArt.h"
#include "platform/AppWindowSharing.h"
#include "platform/Appearance.h"
#include "ui/AppearanceScope.h"

#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

QImage renderPill(NoticePillModel &model, bool dark) {
  PoboSprites sprites{&MascotArt::picture};
  NoticePillView view(model, sprites);
  AppearanceScope::setForcedDark(&view, dark);
  view.resize(view.fittingSize());
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(NoticePill, OnePanelAtTheBottomCentreOutOfCaptures) {
  PoboSprites sprites{&MascotArt::picture};
  NoticePill pill(sprites);
  pill.show(NoticeKind::success, QStringLiteral("Copied 3 lines."), QStringLiteral("Build finished"), QStringLiteral("documento"),
            2.4, std::nullopt);
  PoboPanel *panel = pill.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->height(), 104);
  EXPECT_GE(panel->width(), 378);
  const QRectF visible(QGuiApplication::primaryScreen()->availableGeometry());
  EXPECT_EQ(panel->pos(), PoboOverlayLayout::pill(visible, panel->width()).toPoint());
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(panel));
  EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_EQ(pill.model().look(), (PetLook{QStringLiteral("documento"), PoboDot::green, 0}));

  pill.show(NoticeKind::error, QStringLiteral("Something failed."), std::nullopt, std::nullopt, 1, std::nullopt);
  EXPECT_EQ(pill.panel(), panel) << "one panel, reused";
  EXPECT_EQ(pill.model().title(), QStringLiteral("Something failed."));
  EXPECT_EQ(pill.model().look(), (PetLook{QStringLiteral("surpreso"), PoboDot::gray, 0}));
}

TEST(NoticePill, WidthFollowsTheTextBetweenItsLimits) {
  NoticePillModel model;
  PoboSprites sprites{&MascotArt::picture};
  NoticePillView view(model, sprites);
  model.setTitle(QStringLiteral("Captured."));
  EXPECT_EQ(view.fittingSize(), QSize(378, 104));
  model.setTitle(QString(QStringLiteral("A very long title ")).repeated(10));
  EXPECT_GT(view.fittingSize().width(), 378);
  EXPECT_LE(view.fittingSize().width(), 510);
  // Outside text stays one plain line: no markup is read.
  model.setTitle(QStringLiteral("<b>bold</b>"));
  model.setDetail(QStringLiteral("<i>x</i>\nsecond line"));
  EXPECT_EQ(view.fittingSize().height(), 104);
}

TEST(NoticePill, HidesAfterItsTimeCountedFromTheLatestNotice) {
  Appearance::shared().forceReducedMotion(true);
  PoboSprites sprites{&MascotArt::picture};
  NoticePill pill(sprites);
  pill.show(NoticeKind::info, QStringLiteral("First"), std::nullopt, std::nullopt, 0, std::nullopt);
  testsupport::waitUntil([] { return false; }, 1200);
  QElapsedTimer sinceSecond;
  sinceSecond.start();
  pill.show(NoticeKind::info, QStringLiteral("Second"), std::nullopt, std::nullopt, 0, std::nullopt);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !pill.panel()->isVisible(); }, 5000));
  EXPECT_GE(sinceSecond.elapsed(), 2400 - 50) << "no detail: at least 2.4 s";
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(NoticePill, LooksInLightAndDark) {
  NoticePillModel model;
  model.setTitle(QStringLiteral("Copied 3 lines."));
  model.setDetail(QStringLiteral("Build finished in 12 seconds"));
  model.setLook(PetLook{QStringLiteral("documento"), PoboDot::green, 0});
  EXPECT_TRUE(testsupport::matchesReference(renderPill(model, false), QStringLiteral("mascot/pill_light"),
                                            {.channelTolerance = 8, .maxBadPixels = 40}));
  EXPECT_TRUE(testsupport::matchesReference(renderPill(model, true), QStringLiteral("mascot/pill_dark"),
                                            {.channelTolerance = 8, .maxBadPixels = 40}));
}

}  // namespace
