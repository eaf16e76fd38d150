#include "studio/motion/RecordingTextOverlayLayout.h"

#include <gtest/gtest.h>

namespace {

namespace OverlayLayout = RecordingTextOverlayLayout;

RecordingTextOverlay laidOutOverlay(const char *text, RecordingTextAnimation::Unit unit = RecordingTextAnimation::Unit::all) {
  RecordingTextOverlay overlay = RecordingTextOverlay::created(0, 3);
  overlay.text = QString::fromUtf8(text);
  overlay.animationIn.unit = unit;
  return overlay;
}

TEST(RecordingTextOverlayLayout, LinesUnitsAndTheBox) {
  const auto two = OverlayLayout::measure(laidOutOverlay("A\nB"), {1000, 500});
  EXPECT_EQ(two->lines, (QStringList{"A", "B"}));
  EXPECT_DOUBLE_EQ(two->fontSize, 40);
  EXPECT_DOUBLE_EQ(two->rect.height(), 2 * 1.2 * 40 + 0.7 * 40);
  EXPECT_NEAR(two->rect.center().x(), 500, 1e-9);
  ASSERT_EQ(two->units.size(), 2u);
  EXPECT_NEAR(two->units[0].x + two->units[0].width / 2, 500, 1e-9) << "each line centred";

  const auto words = OverlayLayout::measure(laidOutOverlay("Hello  world", RecordingTextAnimation::Unit::words), {1000, 500});
  ASSERT_EQ(words->units.size(), 2u);
  EXPECT_EQ(words->units[1].text, "world");
  EXPECT_EQ(words->units[1].word, 1);
  EXPECT_GT(words->units[1].x, words->units[0].x + words->units[0].width) << "the spaces lie between";
  EXPECT_NEAR(words->units[1].x + words->units[1].width, words->units[0].x + words->lineWidths[0], 0.5);

  const auto letters = OverlayLayout::measure(laidOutOverlay("Hello world", RecordingTextAnimation::Unit::letters), {1000, 500});
  EXPECT_EQ(letters->units.size(), 10u) << "the space is no unit";
  EXPECT_EQ(letters->units[5].word, 1);
  EXPECT_EQ(letters->wordCount, 2);

  EXPECT_TRUE(OverlayLayout::measure(laidOutOverlay("   ", RecordingTextAnimation::Unit::words), {1000, 500})->units.empty());
  const auto tiny = OverlayLayout::measure(laidOutOverlay("x"), {20, 10});
  EXPECT_DOUBLE_EQ(tiny->fontSize, 1) << "at least one point";
  EXPECT_DOUBLE_EQ(OverlayLayout::measure(laidOutOverlay(""), {1000, 500})->rect.width(), 0.5 * 40 + 0.7 * 40);
}

TEST(RecordingTextOverlayLayout, ALayoutIsMeasuredOncePerOverlayAndCanvas) {
  const auto overlay = laidOutOverlay("Measured once");
  const auto before = OverlayLayout::measuredCount();
  const auto first = OverlayLayout::measure(overlay, {1920, 1080});
  const auto again = OverlayLayout::measure(overlay, {1920, 1080});
  EXPECT_EQ(first, again);
  EXPECT_EQ(OverlayLayout::measuredCount(), before + 1);
  const auto other = OverlayLayout::measure(overlay, {1280, 720});
  EXPECT_NE(first, other);
  auto moved = overlay;
  moved.center = {0.2, 0.2};
  EXPECT_NE(OverlayLayout::measure(moved, {1920, 1080})->center, first->center);
  EXPECT_EQ(OverlayLayout::measuredCount(), before + 3);
}

}  // namespace
