#include "artwork/MascotArt.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboPixels.h"
#include "mascot/PoboPoses.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

PoboBitmap onePixel(int r, int g, int b, int a = 255) { return PoboBitmap{1, 1, {quint8(r), quint8(g), quint8(b), quint8(a)}}; }

QColor colourOf(const PoboBitmap &bitmap, int index = 0) {
  const size_t i = size_t(index) * 4;
  return QColor(bitmap.rgba[i], bitmap.rgba[i + 1], bitmap.rgba[i + 2], bitmap.rgba[i + 3]);
}

struct RecolorRow {
  const char *name;
  QColor source;
  bool recoloured;
};

const RecolorRow kRecolorRows[] = {
    {"pureGreen", QColor(0, 255, 0), true},
    {"pureCyan", QColor(0, 255, 255), true},
    {"brandGreen", QColor(0x2F, 0xD7, 0x8B), true},
    {"darkGreenJustAboveValue", QColor(0, 77, 0), true},
    {"tooDarkGreen", QColor(0, 70, 0), false},
    {"paleGreenTooGray", QColor(180, 230, 190), false},
    {"white", QColor(255, 255, 255), false},
    {"black", QColor(0, 0, 0), false},
    {"yellowGreenAt100Degrees", QColor::fromHsvF(100 / 360.0, 1, 1), false},
    {"blueAt200Degrees", QColor::fromHsvF(200 / 360.0, 1, 1), false},
    {"red", QColor(255, 0, 0), false},
};

class PoboRecolor : public testing::TestWithParam<RecolorRow> {};

TEST_P(PoboRecolor, TouchesOnlySaturatedGreensAndCyans) {
  const RecolorRow &row = GetParam();
  PoboBitmap bitmap = onePixel(row.source.red(), row.source.green(), row.source.blue());
  const PoboBitmap before = bitmap;
  PoboPixels::recolor(bitmap, PoboDot::green);
  EXPECT_EQ(bitmap, before) << "green never changes anything";
  PoboPixels::recolor(bitmap, PoboDot::red);
  EXPECT_EQ(bitmap != before, row.recoloured);
}

INSTANTIATE_TEST_SUITE_P(Colours, PoboRecolor, testing::ValuesIn(kRecolorRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PoboPixels, RecolorTargetsAndKeepsAlpha) {
  PoboBitmap red = onePixel(0, 255, 0, 128);
  PoboPixels::recolor(red, PoboDot::red);
  const QColor r = colourOf(red);
  EXPECT_EQ(r.alpha(), 128);
  EXPECT_NEAR(r.hsvHueF() * 360, 357, 1.5);
  EXPECT_NEAR(r.valueF(), 0.98, 0.005);

  PoboBitmap gray = onePixel(0, 200, 100);
  PoboPixels::recolor(gray, PoboDot::gray);
  const QColor g = colourOf(gray);
  EXPECT_NEAR(g.valueF(), 200 / 255.0 * 0.62, 0.005);
  EXPECT_NEAR(g.hsvSaturationF(), 0.06, 0.02);
  EXPECT_NEAR(g.hsvHueF() * 360, 232, 15);
}

TEST(PoboPixels, UnpremultipliesExactly) {
  QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
  image.bits()[0] = 50;  // red, premultiplied by alpha 100
  image.bits()[1] = 0;
  image.bits()[2] = 100;
  image.bits()[3] = 100;
  const std::optional<PoboBitmap> bitmap = PoboPixels::straightRGBA(image);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->rgba, (std::vector<quint8>{quint8((50 * 255 + 50) / 100), 0, 255, 100}));
  EXPECT_FALSE(PoboPixels::straightRGBA(QImage()));
}

TEST(PoboPixels, RimGrowsThreePixelsAroundAndKeepsOpaqueColours) {
  PoboBitmap figure{4, 2, {}};
  for (int i = 0; i < 8; ++i) figure.rgba.insert(figure.rgba.end(), {10, 200, 30, 255});
  const PoboBitmap rim = PoboPixels::rimmed(figure);
  ASSERT_EQ(rim.width, 10);
  ASSERT_EQ(rim.height, 8);
  auto alphaAt = [&](int x, int y) { return rim.rgba[(size_t(y) * 10 + size_t(x)) * 4 + 3]; };
  for (int y = 3; y < 5; ++y)
    for (int x = 3; x < 7; ++x) EXPECT_EQ(colourOf(rim, y * 10 + x), QColor(10, 200, 30));
  // White rim right next to the figure.
  EXPECT_GT(alphaAt(2, 3), 0);
  EXPECT_EQ(rim.rgba[(3 * 10 + 2) * 4], 255);

  // One opaque pixel amid transparent ones: the rim reaches 3 pixels at most.
  PoboBitmap dot{9, 9, std::vector<quint8>(9 * 9 * 4, 0)};
  dot.rgba[(4 * 9 + 4) * 4 + 3] = 255;
  const PoboBitmap dotRim = PoboPixels::rimmed(dot);
  ASSERT_EQ(dotRim.width, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) {
      const int distance = std::max(std::abs(x - 7), std::abs(y - 7));
      const quint8 alpha = dotRim.rgba[(size_t(y) * 15 + size_t(x)) * 4 + 3];
      if (distance > 3) {
        EXPECT_EQ(alpha, 0) << x << "," << y;
      } else if (distance <= 2) {
        EXPECT_GT(alpha, 0) << x << "," << y;
      }
    }
  PoboBitmap clear{3, 3, std::vector<quint8>(36, 0)};
  const PoboBitmap clearRim = PoboPixels::rimmed(clear);
  EXPECT_EQ(clearRim.rgba, std::vector<quint8>(size_t(9 * 9 * 4), 0));
}

TEST(PoboPixels, SoftenAveragesTheCellsThatExist) {
  const std::vector<float> grid{9, 0, 0, 0};
  const std::vector<float> soft = PoboPixels::soften(grid, 2, 2);
  for (float value : soft) EXPECT_FLOAT_EQ(value, 9.0f / 4.0f);
}

TEST(PoboSprites, CachesBuiltPicturesButRetriesMissingAssets) {
  int loads = 0;
  PoboSprites sprites([&](const QString &name) {
    ++loads;
    if (name != QLatin1String("PoboFeliz")) return QImage();
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(QColor(0x2F, 0xD7, 0x8B));
    return image;
  });
  const QImage first = sprites.image(QStringLiteral("feliz"), PoboDot::red, true);
  const QImage again = sprites.image(QStringLiteral("feliz"), PoboDot::red, true);
  EXPECT_EQ(first.cacheKey(), again.cacheKey());
  EXPECT_EQ(first.size(), QSize(11, 10));
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(sprites.image(QStringLiteral("missing"), PoboDot::green, false).isNull());
  EXPECT_TRUE(sprites.image(QStringLiteral("missing"), PoboDot::green, false).isNull());
  EXPECT_EQ(loads, 3);
  // A red picture keeps no green-range pixel of the artwork.
  const QColor centre = first.pixelColor(5, 5);
  EXPECT_GT(centre.red(), centre.green());
}

// A picture asked for since the cutoff stays; one not asked for is given back
// and built again, the same, when asked for next.
TEST(PoboSprites, GivesBackPicturesNotAskedForSinceTheCutoffAndBuildsThemAgain) {
  int spriteLoads = 0;
  double spriteNow = 100;
  PoboSprites sprites(
      [&](const QString &) {
        ++spriteLoads;
        QImage image(5, 4, QImage::Format_ARGB32);
        image.fill(QColor(0x2F, 0xD7, 0x8B));
        return image;
      },
      [&] { return spriteNow; });
  const QImage waved = sprites.image(QStringLiteral("acenando"), PoboDot::green, false);
  spriteNow = 105;
  (void)sprites.image(QStringLiteral("normal"), PoboDot::green, false);
  ASSERT_EQ(spriteLoads, 2);

  // Seven seconds on, the wave was last asked for more than the keep time ago, the other not.
  spriteNow = 112;
  sprites.releaseUnusedSince(spriteNow - PoboSprites::kKeepSeconds);
  (void)sprites.image(QStringLiteral("normal"), PoboDot::green, false);
  EXPECT_EQ(spriteLoads, 2);
  const QImage wavedAgain = sprites.image(QStringLiteral("acenando"), PoboDot::green, false);
  EXPECT_EQ(spriteLoads, 3);
  EXPECT_NE(wavedAgain.cacheKey(), waved.cacheKey());
  EXPECT_EQ(wavedAgain, waved);
}

TEST(PoboSprites, AssetNamesCapitaliseTheFirstLetter) {
  EXPECT_EQ(PoboSprites::assetName(QStringLiteral("feliz")), QStringLiteral("PoboFeliz"));
  EXPECT_EQ(PoboSprites::assetName(QStringLiteral("giro34")), QStringLiteral("PoboGiro34"));
}

// Every pose any window asks for exists at the catalogue's pixel size, carries
// the green body the recolouring acts on, and a red dot turns that body red.
TEST(PoboSprites, EveryPoseHasItsPictureAtItsSize) {
  for (const PoboPose &pose : PoboPoses::all()) {
    SCOPED_TRACE(pose.name.toStdString());
    const QImage art = MascotArt::picture(PoboSprites::assetName(pose.name));
    ASSERT_FALSE(art.isNull());
    EXPECT_EQ(art.size(), QSize(pose.width, pose.height));
    EXPECT_EQ(art, QImage(QStringLiteral(":/mascot/") + PoboSprites::assetName(pose.name) + QStringLiteral(".png")))
        << "read as Qt's reader reads it";
    std::optional<PoboBitmap> pixels = PoboPixels::straightRGBA(art);
    ASSERT_TRUE(pixels);
    const PoboBitmap green = *pixels;
    PoboPixels::recolor(*pixels, PoboDot::red);
    qsizetype changed = 0;
    for (size_t i = 0; i < green.rgba.size(); i += 4)
      if (green.rgba[i + 3] && std::memcmp(&green.rgba[i], &pixels->rgba[i], 3) != 0) ++changed;
    EXPECT_GT(changed, art.width() * art.height() / 20);
    EXPECT_EQ(art.pixelColor(0, 0).alpha(), 0) << "transparent background";
  }
  for (const char *name : {"PoboComLupa", "PoboComIdeia"}) EXPECT_FALSE(MascotArt::picture(QLatin1String(name)).isNull());
  EXPECT_TRUE(MascotArt::picture(QStringLiteral("../PoboFeliz")).isNull());
}

}  // namespace
