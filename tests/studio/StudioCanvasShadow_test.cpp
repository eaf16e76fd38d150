// The canvas's kept drop shadow: the same pixels as blurring it in full, for
// every size and pixel ratio, and blurred again only when one of them changes.
#include "studio/canvas/StudioCanvasShadow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShadowCase {
  const char *name;
  QSize size;
  qreal pixelRatio;
  bool isDark;
};

const ShadowCase kShadowCases[] = {
    {"wide_light", {1040, 585}, 1, false},
    {"tall_dark", {400, 711}, 1, true},
    {"odd_sizes", {833, 467}, 1, false},
    {"just_above_the_stretched_part", {97, 400}, 1, true},
    {"smaller_than_the_stretched_part", {90, 60}, 1, false},
    {"retina", {700, 395}, 2, false},
    {"fractional_ratio", {641, 363}, 1.25, true},
};

class CanvasShadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(CanvasShadow, IsThePictureOfAFullBlur) {
  const ShadowCase &c = GetParam();
  StudioCanvasShadow shadow;
  // Another size first, so the kept small shadow is reused.
  (void)shadow.picture(c.size + QSize(3, 5), c.pixelRatio, c.isDark);
  const QImage kept = shadow.picture(c.size, c.pixelRatio, c.isDark);
  const QImage direct = StudioCanvasShadow::drawn(c.size, c.pixelRatio, c.isDark);
  ASSERT_EQ(kept.size(), direct.size());
  EXPECT_EQ(kept.devicePixelRatio(), c.pixelRatio);
  int differing = 0;
  for (int y = 0; y < direct.height(); ++y)
    for (int x = 0; x < direct.width(); ++x)
      if (kept.pixel(x, y) != direct.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  // Not blank: the shadow is there to compare.
  EXPECT_GT(qAlpha(direct.pixel(direct.width() / 2, direct.height() - 1 - int(20 * c.pixelRatio))), 0);

  // Made on a worker when the size is known ahead; one made for another size is not taken.
  StudioCanvasShadow ahead;
  ahead.prepare(c.size, c.pixelRatio, c.isDark);
  EXPECT_TRUE(ahead.picture(c.size, c.pixelRatio, c.isDark) == direct);
  StudioCanvasShadow elsewhere;
  elsewhere.prepare(c.size + QSize(8, 8), c.pixelRatio, !c.isDark);
  EXPECT_TRUE(elsewhere.picture(c.size, c.pixelRatio, c.isDark) == direct);
}

INSTANTIATE_TEST_SUITE_P(SizesAndRatios, CanvasShadow, testing::ValuesIn(kShadowCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CanvasShadowCache, ANewPixelRatioOrAppearanceMakesANewPicture) {
  StudioCanvasShadow shadow;
  const QSize size(640, 360);
  const qint64 first = shadow.picture(size, 1, false).cacheKey();
  EXPECT_EQ(shadow.picture(size, 1, false).cacheKey(), first) << "kept while nothing changes";
  const QImage sharper = shadow.picture(size, 2, false);
  EXPECT_EQ(sharper.size(), StudioCanvasShadow::drawn(size, 2, false).size()) << "a screen of another ratio";
  EXPECT_EQ(sharper.devicePixelRatio(), 2);
  const QImage darker = shadow.picture(size, 2, true);
  EXPECT_GT(qAlpha(darker.pixel(darker.width() / 2, darker.height() - 30)),
            qAlpha(sharper.pixel(sharper.width() / 2, sharper.height() - 30)));
}

}  // namespace
