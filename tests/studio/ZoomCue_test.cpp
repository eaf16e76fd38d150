#include "studio/motion/ZoomCue.h"

#include "platform/JsonReader.h"
#include "recording/PointerCaptureFile.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Phase = PointerPressEvent::PressPhase;


struct SynthesisSpan {
  double start;
  double end;
};

struct SynthesisCase {
  const char *name;
  std::vector<double> clicks;
  double duration;
  std::vector<SynthesisSpan> expected;
};

const double kZoomNaN = std::numeric_limits<double>::quiet_NaN();
const double kZoomInfinity = std::numeric_limits<double>::infinity();

const SynthesisCase kSynthesisCases[] = {
    {"zero_duration", {10}, 0, {}},
    {"negative_duration", {10}, -5, {}},
    {"infinite_duration", {10}, kZoomInfinity, {}},
    {"nan_duration", {10}, kZoomNaN, {}},
    {"single_click", {10}, 60, {{9.7, 12.5}}},
    {"early_click_starts_after_zero", {0.1}, 60, {{0.001, 2.6}}},
    {"click_at_duration_less_one_left_out", {59}, 60, {}},
    {"late_click_ends_before_the_end", {58.9}, 60, {{58.6, 59.2}}},
    {"close_clicks_join", {10, 14}, 60, {{9.7, 16.5}}},
    {"distant_clicks_stay_apart", {10, 15.4}, 60, {{9.7, 12.5}, {15.1, 17.9}}},
    {"chain_joins", {10, 15, 20, 25}, 60, {{9.7, 27.5}}},
    {"same_time_clicks_join", {10, 10}, 60, {{9.7, 12.5}}},
    {"unsorted_clicks", {20, 10}, 60, {{9.7, 12.5}, {19.7, 22.5}}},
    {"nan_click_skipped", {kZoomNaN, 10}, 60, {{9.7, 12.5}}},
};

class ZoomSynthesis : public testing::TestWithParam<SynthesisCase> {};

TEST_P(ZoomSynthesis, PlacesCuesAroundClicks) {
  PointerCaptureFile capture;
  for (double time : GetParam().clicks) capture.presses.append({time, 0.4, 0.6, 0, Phase::down, std::nullopt});
  const auto cues = ZoomCueSynthesizer::cues(capture, GetParam().duration);
  ASSERT_EQ(cues.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < cues.size(); ++i) {
    EXPECT_NEAR(cues[i].start, GetParam().expected[i].start, 1e-9) << i;
    EXPECT_NEAR(cues[i].end, GetParam().expected[i].end, 1e-9) << i;
    EXPECT_EQ(cues[i].zoom, 1.5);
    EXPECT_EQ(cues[i].anchorMode, ZoomAnchorMode::pointerAnchor);
    EXPECT_TRUE(cues[i].isEnabled);
    EXPECT_FALSE(cues[i].isImplicit);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ZoomSynthesis, testing::ValuesIn(kSynthesisCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ZoomSynthesisPresses, OnlyDownPressesInsideTheFrameCountAndTheFirstPointStays) {
  PointerCaptureFile capture;
  capture.presses.append({10, 0.2, 0.3, 1, Phase::down, std::nullopt});
  capture.presses.append({12, 0.9, 0.9, 0, Phase::down, std::nullopt});
  capture.presses.append({30, 0.5, 0.5, 0, Phase::up, std::nullopt});
  capture.presses.append({40, 1.2, 0.5, 0, Phase::down, std::nullopt});
  capture.presses.append({50, 1.0, 0.0, 0, Phase::down, std::nullopt});
  const auto cues = ZoomCueSynthesizer::cues(capture, 60);
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].pinnedPoint, QPointF(0.2, 0.3)) << "a joined run keeps its first click";
  EXPECT_NEAR(cues[0].end, 14.5, 1e-9);
  EXPECT_EQ(cues[1].pinnedPoint, QPointF(1.0, 0.0));
  EXPECT_NE(cues[0].id, cues[1].id);
}

TEST(ZoomCueJson, DefaultsClampsAndRoundTrip) {
  JsonReader reader;
  const QJsonObject minimal{{"start", 1}, {"end", 3}};
  const auto first = ZoomCue::fromJson(minimal, reader);
  const auto second = ZoomCue::fromJson(minimal, reader);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->zoom, 2.0);
  EXPECT_EQ(first->anchorMode, ZoomAnchorMode::pointerAnchor);
  EXPECT_EQ(first->pinnedPoint, QPointF(0.5, 0.5));
  EXPECT_EQ(first->boundsBias, 0.25);
  EXPECT_TRUE(first->isEnabled);
  EXPECT_FALSE(first->isImplicit);
  EXPECT_FALSE(first->skipsEasing);
  EXPECT_NE(first->id, second->id);

  const auto odd = ZoomCue::fromJson(
      QJsonObject{{"start", 1}, {"end", 3}, {"anchorMode", "wobble"}, {"pinnedPoint", QJsonArray{1.7, -0.2}},
                  {"boundsBias", 3}, {"zoom", 0.5}},
      reader);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->anchorMode, ZoomAnchorMode::pointerAnchor);
  EXPECT_EQ(odd->pinnedPoint, QPointF(1, 0));
  EXPECT_EQ(odd->boundsBias, 1);
  EXPECT_EQ(odd->zoom, 0.5) << "the zoom is stored as it is";

  EXPECT_FALSE(ZoomCue::fromJson(QJsonObject{{"start", 1}}, reader));
  EXPECT_FALSE(ZoomCue::fromJson(QJsonObject{{"start", 1}, {"end", "3"}}, reader));
  EXPECT_FALSE(ZoomCue::fromJson(QJsonObject{{"start", 1}, {"end", 3}, {"isEnabled", 1}}, reader));
  EXPECT_FALSE(ZoomCue::fromJson(QJsonObject{{"start", 1}, {"end", 3}, {"pinnedPoint", "middle"}}, reader));

  ZoomCue wide = *first;
  wide.pinnedPoint = {2, 0.5};
  wide.anchorMode = ZoomAnchorMode::smartAnchor;
  wide.skipsEasing = true;
  const QJsonObject stored = wide.toJson();
  EXPECT_EQ(stored.value("pinnedPoint").toArray(), (QJsonArray{1, 0.5}));
  EXPECT_EQ(stored.size(), 10);
  auto back = ZoomCue::fromJson(stored, reader);
  ASSERT_TRUE(back);
  wide.pinnedPoint = {1, 0.5};
  EXPECT_EQ(*back, wide);
}

}  // namespace
