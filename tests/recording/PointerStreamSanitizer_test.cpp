#include "recording/PointerStreamSanitizer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Kind = PointerTravelSample::PointerTravelKind;
using Phase = PointerPressEvent::PressPhase;

const PointerSanitizeOptions kSquare{QSizeF(1000, 1000), 1, 0.25};

PointerTravelSample travelAt(double time, double x, double y, Kind kind = Kind::move,
                             std::optional<QString> artwork = std::nullopt) {
  return {time, x, y, kind, std::move(artwork)};
}

PointerArtwork usableArtwork(const QString &id) { return {id, QByteArray("png"), {1, 1}, {16, 16}}; }

QList<double> xs(const QList<PointerTravelSample> &samples) {
  QList<double> values;
  for (const auto &sample : samples) values << sample.x;
  return values;
}

TEST(PointerStreamSanitizer, ASanitisedCaptureIsOnlyOrderedNeverCleaned) {
  PointerCaptureFile capture;
  capture.isSanitized = true;
  capture.travel = {travelAt(1, 1.5, 0.5), travelAt(0.5, std::numeric_limits<double>::quiet_NaN(), 0.5)};
  const PointerStream stream = PointerStreamSanitizer::sanitize(capture, kSquare);
  EXPECT_EQ(stream.sanitizedCapture, capture);
  ASSERT_EQ(stream.samples.size(), 1);
  EXPECT_EQ(stream.samples[0].x, 1.5);
}

struct PositionCase {
  const char *name;
  double time;
  double x;
  std::optional<double> keptX;  // none: dropped
  double keptTime;
};

class PointerStreamSanitizerPositions : public testing::TestWithParam<PositionCase> {};

TEST_P(PointerStreamSanitizerPositions, ClampsTheSlackAndDropsTheRest) {
  const auto &row = GetParam();
  PointerCaptureFile capture;
  capture.travel = {travelAt(row.time, row.x, 0.5)};
  capture.presses = {{row.time, row.x, 0.5, -1, Phase::down, std::nullopt}};
  const PointerStream stream = PointerStreamSanitizer::sanitize(capture, kSquare);
  const auto &clean = stream.sanitizedCapture;
  ASSERT_EQ(clean.travel.size(), row.keptX ? 1 : 0);
  ASSERT_EQ(clean.presses.size(), row.keptX ? 1 : 0);
  if (!row.keptX) return;
  EXPECT_EQ(clean.travel[0].x, *row.keptX);
  EXPECT_EQ(clean.travel[0].time, row.keptTime);
  EXPECT_EQ(clean.presses[0].button, 0) << "a negative button becomes 0";
}

const PositionCase kPositionCases[] = {
    {"slightly_left_is_clamped", 1, -0.0005, 0.0, 1},
    {"slightly_right_is_clamped", 1, 1.0009, 1.0, 1},
    {"beyond_the_slack_is_dropped", 1, 1.002, std::nullopt, 0},
    {"negative_time_is_raised", -0.2, 0.5, 0.5, 0},
    {"infinite_position_is_dropped", 1, std::numeric_limits<double>::infinity(), std::nullopt, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, PointerStreamSanitizerPositions, testing::ValuesIn(kPositionCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct SpikeCase {
  const char *name;
  PointerTravelSample middle;
  bool middleKept;
};

class PointerStreamSanitizerSpikes : public testing::TestWithParam<SpikeCase> {};

TEST_P(PointerStreamSanitizerSpikes, DropsALoneJumpAwayAndBack) {
  PointerCaptureFile capture;
  capture.artwork = {usableArtwork(QStringLiteral("a")), usableArtwork(QStringLiteral("b"))};
  capture.travel = {travelAt(0, 0.10, 0.10, Kind::move, QStringLiteral("a")), GetParam().middle,
                    travelAt(1, 0.11, 0.10, Kind::move, QStringLiteral("a"))};
  const auto travel = PointerStreamSanitizer::sanitize(capture, kSquare).sanitizedCapture.travel;
  EXPECT_EQ(travel.size(), GetParam().middleKept ? 3 : 2);
}

const SpikeCase kSpikeCases[] = {
    {"same_kind_and_look_is_a_spike", travelAt(0.5, 0.6, 0.6, Kind::move, QStringLiteral("a")), false},
    {"a_drag_between_moves_stays", travelAt(0.5, 0.6, 0.6, Kind::drag, QStringLiteral("a")), true},
    {"another_look_stays", travelAt(0.5, 0.6, 0.6, Kind::move, QStringLiteral("b")), true},
    {"a_short_jump_stays", travelAt(0.5, 0.3, 0.3, Kind::move, QStringLiteral("a")), true},
};
INSTANTIATE_TEST_SUITE_P(Cases, PointerStreamSanitizerSpikes, testing::ValuesIn(kSpikeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PointerStreamSanitizer, ThinsARunOfSmallQuickSteps) {
  PointerCaptureFile capture;
  // Every 5 ms, 3 points further along a line.
  for (int i = 0; i < 7; ++i) capture.travel << travelAt(0.005 * i, 0.003 * i, 0.5);
  const auto travel = PointerStreamSanitizer::sanitize(capture, kSquare).sanitizedCapture.travel;
  const QList<double> expected{0.0, 0.006, 0.012, 0.018};
  ASSERT_EQ(xs(travel).size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) EXPECT_NEAR(travel[i].x, expected[i], 1e-9);
}

TEST(PointerStreamSanitizer, TwoSamplesPassUnchangedAndARestingPointerKeepsOneAQuarterSecond) {
  PointerCaptureFile two;
  two.travel = {travelAt(0, 0.2, 0.2), travelAt(0.001, 0.9, 0.9)};
  EXPECT_EQ(PointerStreamSanitizer::sanitize(two, kSquare).sanitizedCapture.travel, two.travel);

  PointerCaptureFile resting;
  for (int i = 0; i <= 60; ++i) resting.travel << travelAt(i / 60.0, 0.5, 0.5);
  const auto kept = PointerStreamSanitizer::sanitize(resting, kSquare).sanitizedCapture.travel;
  EXPECT_EQ(kept.size(), 5) << "0, 0.25, 0.5, 0.75 and the last";
}

TEST(PointerStreamSanitizer, UnusableOrRepeatedArtworkIsLeftOutWithItsReferences) {
  PointerCaptureFile capture;
  PointerArtwork empty = usableArtwork(QStringLiteral("empty"));
  empty.imageData.clear();
  capture.artwork = {usableArtwork(QStringLiteral("good")), usableArtwork(QStringLiteral("good")), empty,
                     usableArtwork(QStringLiteral("empty"))};
  capture.travel = {travelAt(0, 0.1, 0.1, Kind::move, QStringLiteral("empty")),
                    travelAt(1, 0.2, 0.2, Kind::move, QStringLiteral("good"))};
  const auto clean = PointerStreamSanitizer::sanitize(capture, kSquare).sanitizedCapture;
  ASSERT_EQ(clean.artwork.size(), 1);
  EXPECT_EQ(clean.artwork[0].artworkID, QStringLiteral("good"));
  EXPECT_FALSE(clean.travel[0].artworkID.has_value());
  EXPECT_EQ(clean.travel[1].artworkID, QStringLiteral("good"));
}

TEST(PointerStreamSanitizer, AtOneInstantPositionsComeBeforePressesAndPressesBeforeReleases) {
  PointerCaptureFile capture;
  capture.presses = {{1, 0.5, 0.5, 0, Phase::up, std::nullopt}, {1, 0.5, 0.5, 0, Phase::down, std::nullopt}};
  capture.travel = {travelAt(1, 0.5, 0.5)};
  const auto samples = PointerStreamSanitizer::sanitize(capture, kSquare).samples;
  ASSERT_EQ(samples.size(), 3);
  EXPECT_EQ(samples[0].kind, PointerStreamEvent::Kind::travel);
  EXPECT_EQ(samples[1].kind, PointerStreamEvent::Kind::press);
  EXPECT_EQ(samples[2].kind, PointerStreamEvent::Kind::release);
  EXPECT_EQ(samples[1].button, 0);
}

TEST(PointerStreamSanitizer, KeystrokesLoseEmptyPartsAndAreOrderedByTime) {
  PointerCaptureFile capture;
  capture.keystrokes = {{2, {QStringLiteral("⌘"), QString()}, QStringLiteral("C")},
                        {1, {}, QString()},
                        {-1, {}, QStringLiteral("⏎")}};
  const auto keys = PointerStreamSanitizer::sanitize(capture, kSquare).sanitizedCapture.keystrokes;
  ASSERT_EQ(keys.size(), 2);
  EXPECT_EQ(keys[0].key, QStringLiteral("⏎"));
  EXPECT_EQ(keys[0].time, 0);
  EXPECT_EQ(keys[1].modifiers, QStringList{QStringLiteral("⌘")});
}

TEST(PointerStreamSanitizer, UnusableOptionsFallBackToSafeValues) {
  PointerCaptureFile capture;
  // In a 1000-point square these steps are 2 points apart, 10 ms apart.
  for (int i = 0; i < 5; ++i) capture.travel << travelAt(0.01 * i, 0.002 * i, 0.5);
  const auto kept = PointerStreamSanitizer::sanitize(capture, {QSizeF(0, 0), -5, 0}).sanitizedCapture.travel;
  EXPECT_EQ(kept.size(), 5) << "a zero size measures in 1000 points; a negative travel acts as 0";
  const auto empty = PointerStreamSanitizer::sanitize(PointerCaptureFile{}, kSquare);
  EXPECT_TRUE(empty.samples.isEmpty());
  EXPECT_TRUE(empty.sanitizedCapture.isSanitized);
}

}  // namespace
