#include "mascot/PoboShadowFrames.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

QPainterPath shadowBox(double width) {
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, width, 40), 8, 8);
  return path;
}

QImage shadowPicture(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

constexpr QRgb kShadowInk = 0x38000000;

}  // namespace

// A frame is found by all four of its keys, and only a frame drawn since the
// cutoff stays when unused ones are given back.
TEST(PoboShadowFrames, FindsByShapeRadiusScaleAndColourAndGivesBackWhatWasNotDrawnSince) {
  PoboShadowFrames frames;
  frames.insert(shadowBox(50), 12, 1, kShadowInk, shadowPicture(100), 10.0);
  frames.insert(shadowBox(80), 12, 1, kShadowInk, shadowPicture(120), 11.0);
  ASSERT_EQ(frames.count(), 2u);
  EXPECT_EQ(frames.bytes(), shadowPicture(100).sizeInBytes() + shadowPicture(120).sizeInBytes());

  EXPECT_NE(frames.find(shadowBox(50), 12, 1, kShadowInk, 10.5), nullptr);
  EXPECT_EQ(frames.find(shadowBox(60), 12, 1, kShadowInk, 10.5), nullptr);
  EXPECT_EQ(frames.find(shadowBox(50), 9, 1, kShadowInk, 10.5), nullptr);
  EXPECT_EQ(frames.find(shadowBox(50), 12, 2, kShadowInk, 10.5), nullptr);
  EXPECT_EQ(frames.find(shadowBox(50), 12, 1, 0x38ff0000, 10.5), nullptr);

  // Drawn again at 20, the first box outlives the second, last drawn at 11.
  ASSERT_NE(frames.find(shadowBox(50), 12, 1, kShadowInk, 20.0), nullptr);
  EXPECT_DOUBLE_EQ(frames.oldestUse(), 11.0);
  frames.releaseUnusedSince(15.0);
  EXPECT_EQ(frames.count(), 1u);
  EXPECT_EQ(frames.bytes(), shadowPicture(100).sizeInBytes());
  EXPECT_NE(frames.find(shadowBox(50), 12, 1, kShadowInk, 21.0), nullptr);
  EXPECT_EQ(frames.find(shadowBox(80), 12, 1, kShadowInk, 21.0), nullptr);

  frames.releaseUnusedSince(30.0);
  EXPECT_EQ(frames.count(), 0u);
  EXPECT_EQ(frames.bytes(), 0);
  EXPECT_DOUBLE_EQ(frames.oldestUse(), 0.0);
}

// However recently drawn, no more than the limits are kept: the least recently used go first.
TEST(PoboShadowFrames, KeepsTheMostRecentlyUsedWithinItsLimits) {
  PoboShadowFrames frames;
  for (size_t i = 0; i < PoboShadowFrames::kMaximumFrames + 3; ++i)
    frames.insert(shadowBox(20 + double(i)), 4, 1, kShadowInk, shadowPicture(8), double(i));
  EXPECT_EQ(frames.count(), PoboShadowFrames::kMaximumFrames);
  EXPECT_EQ(frames.find(shadowBox(20), 4, 1, kShadowInk, 100.0), nullptr);
  EXPECT_NE(frames.find(shadowBox(23), 4, 1, kShadowInk, 100.0), nullptr);

  // Two pictures of more than half the bytes: the older one goes, the newer stays even alone.
  const int side = 1500;  // 9 MB each
  frames.insert(shadowBox(500), 20, 1, kShadowInk, shadowPicture(side), 101.0);
  frames.insert(shadowBox(600), 20, 1, kShadowInk, shadowPicture(side), 102.0);
  EXPECT_LE(frames.bytes(), PoboShadowFrames::kMaximumBytes);
  EXPECT_EQ(frames.find(shadowBox(500), 20, 1, kShadowInk, 103.0), nullptr);
  EXPECT_NE(frames.find(shadowBox(600), 20, 1, kShadowInk, 103.0), nullptr);
}
