#include "annotation/widgets/AnnotationEditorChrome.h"

#include "annotation/AnnotationCanvasViewport.h"
#include "platform/Appearance.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

AnnotationCanvasViewport chromeViewport(std::optional<double> displayScale, double scale) {
  AnnotationCanvasViewport viewport;
  if (displayScale) {
    AnnotationCanvasViewport::Layout layout;
    layout.canvasSize = {800, 600};
    layout.viewportSize = {1000, 700};
    layout.displayScale = *displayScale;
    viewport.layout = layout;
  }
  viewport.scale = scale;
  return viewport;
}

TEST(AnnotationZoomPercent, ReadsScreenPixelsPerImagePixelRoundedHalfAway) {
  const struct {
    std::optional<double> displayScale;
    double scale;
    const char *text;
  } rows[] = {
      {std::nullopt, 3.0, "100%"}, {1.0, 1.0, "100%"}, {2.0, 1.0, "200%"},
      {1.0, 0.505, "51%"},         {1.0, 0.495, "50%"}, {2.0, 5.0, "1000%"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(AnnotationEditorChrome::zoomPercentText(chromeViewport(row.displayScale, row.scale)),
              QString::fromLatin1(row.text));
  }
}

TEST(AnnotationZoomPercent, ZoomStopsAtTheViewportLimitsAndBeforeALayout) {
  EXPECT_FALSE(AnnotationEditorChrome::canZoomIn(chromeViewport(std::nullopt, 1)));
  EXPECT_FALSE(AnnotationEditorChrome::canZoomOut(chromeViewport(std::nullopt, 1)));
  EXPECT_FALSE(AnnotationEditorChrome::canZoomIn(chromeViewport(2.0, 5.0)));
  EXPECT_TRUE(AnnotationEditorChrome::canZoomOut(chromeViewport(2.0, 5.0)));
  EXPECT_FALSE(AnnotationEditorChrome::canZoomOut(chromeViewport(2.0, 0.05)));
  EXPECT_TRUE(AnnotationEditorChrome::canZoomIn(chromeViewport(2.0, 0.05)));
}

TEST(AnnotationCropBadge, ShowsWholePixels) {
  CropResolutionBadge badge;
  badge.setPixelSize({1920, 1080});
  EXPECT_EQ(badge.text(), QStringLiteral("1920 × 1080 px"));
}

TEST(AnnotationLowResolutionNotice, EachClickFoldsOrUnfoldsTheExplanation) {
  Appearance::shared().forceReducedMotion(true);
  LowResolutionPreviewNotice notice(30);
  const int collapsed = notice.sizeHint().width();
  EXPECT_EQ(collapsed, 30);
  notice.click();
  EXPECT_TRUE(notice.isExpanded());
  EXPECT_GT(notice.sizeHint().width(), collapsed);
  notice.click();
  EXPECT_FALSE(notice.isExpanded());
  EXPECT_EQ(notice.sizeHint().width(), collapsed);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(AnnotationLowResolutionNotice, WithMotionTheCapsuleGrowsAlongTheSpring) {
  Appearance::shared().forceReducedMotion(false);
  LowResolutionPreviewNotice notice(30);
  notice.show();
  notice.click();
  EXPECT_TRUE(notice.isExpanded());
  EXPECT_LT(notice.expansion(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return notice.expansion() == 1; }, 3000));
  const int unfolded = notice.sizeHint().width();
  EXPECT_GT(unfolded, 200);
  EXPECT_EQ(notice.width(), unfolded);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

}  // namespace
