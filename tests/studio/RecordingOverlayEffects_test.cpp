#include "studio/motion/RecordingOverlayEffects.h"

#include "studio/lanes/RecordingClipTimeline.h"

#include <gtest/gtest.h>

namespace {

RecordingKeystrokeEvent keystrokeAt(double time, const char *key, QStringList modifiers = {}) {
  return {time, modifiers, QString::fromLatin1(key)};
}

TEST(KeystrokeCaptionTimeline, ASingleKeystrokeFadesInHoldsAndFadesOut) {
  const KeystrokeCaptionTimeline timeline({keystrokeAt(5.0, "K", {"⌘"})});
  struct CaptionRow {
    double time;
    std::optional<double> opacity;
    double scale;
  };
  for (const auto &row : {CaptionRow{4.99, std::nullopt, 0}, CaptionRow{5.08, 0.875, 0.99}, CaptionRow{5.16, 1, 1},
                          CaptionRow{6.26, 1, 1}, CaptionRow{6.41, 0.875, 0.99625}, CaptionRow{6.56, std::nullopt, 0}}) {
    const auto frame = timeline.frame(row.time);
    ASSERT_EQ(frame.has_value(), row.opacity.has_value()) << row.time;
    if (!frame) continue;
    EXPECT_NEAR(frame->opacity, *row.opacity, 1e-9) << row.time;
    EXPECT_NEAR(frame->scale, row.scale, 1e-9) << row.time;
    EXPECT_EQ(frame->modifiers, QStringList{"⌘"});
  }
}

TEST(KeystrokeCaptionTimeline, ANewKeystrokeReplacesTheShownOne) {
  const KeystrokeCaptionTimeline quick({keystrokeAt(5.5, "B"), keystrokeAt(5.0, "A"), keystrokeAt(6, ""),
                                        keystrokeAt(std::nan(""), "C")});
  EXPECT_EQ(quick.events().size(), 2u);
  EXPECT_EQ(quick.frame(5.49)->key, "A");
  EXPECT_EQ(quick.frame(5.49)->opacity, 1) << "cut short without fading";
  EXPECT_EQ(quick.frame(5.5)->key, "B");
  EXPECT_EQ(quick.frame(5.5)->opacity, 1) << "shown at once";
  EXPECT_EQ(quick.frame(5.5)->scale, 1);

  const KeystrokeCaptionTimeline apart({keystrokeAt(5.0, "A"), keystrokeAt(7.0, "B")});
  EXPECT_LT(apart.frame(6.41)->opacity, 1);
  EXPECT_LT(apart.frame(7.05)->opacity, 1) << "fades in after a gap";

  const KeystrokeCaptionTimeline same({keystrokeAt(1, "first"), keystrokeAt(1, "second")});
  EXPECT_EQ(same.frame(1.5)->key, "second");
  EXPECT_FALSE(same.frame(std::nan("")));
}

TEST(KeystrokeCaptionMetrics, PillsSitByTheCardEdges) {
  const KeystrokeCaptionMetrics metrics(500);
  EXPECT_DOUBLE_EQ(metrics.margin, 22.5);
  const QRectF card(0, 0, 1000, 500);
  EXPECT_EQ(metrics.pillOrigin({100, 40}, card, RecordingKeystrokePlacement::bottomRight), QPointF(877.5, 437.5));
  EXPECT_EQ(metrics.pillOrigin({100, 40}, card, RecordingKeystrokePlacement::topCenter), QPointF(450, 22.5));
  EXPECT_EQ(metrics.pillOrigin({100, 40}, card, RecordingKeystrokePlacement::bottomLeft), QPointF(22.5, 437.5));

  struct BadgeRow {
    double height, font, line;
  };
  for (const auto &row : {BadgeRow{200, 11, 1.43}, BadgeRow{1000, 33, 4.29}, BadgeRow{50, 11, 1.43}}) {
    const SpeedBadgeMetrics badge(row.height);
    EXPECT_NEAR(badge.fontSize, row.font, 1e-9);
    EXPECT_NEAR(badge.chevronLineWidth, row.line, 1e-9);
  }
  EXPECT_EQ(keystrokePlacementTitle(RecordingKeystrokePlacement::topRight), "Right");
}

TEST(SpeedBadgeTimeline, SpansOverSpedUpClips) {
  auto clips = [](std::initializer_list<double> speeds) {
    RecordingClipTimeline timeline;
    double start = 0;
    for (const double speed : speeds) {
      timeline.segments.push_back({QUuid::createUuid(), start, start + 4, speed});
      start += 4;
    }
    return SpeedBadgeTimeline(timeline);
  };
  using Span = SpeedBadgeTimeline::Span;
  EXPECT_EQ(clips({1, 2, 2}).spans(), (std::vector<Span>{{4, 8, 2}}));
  EXPECT_EQ(clips({2, 3}).spans(), (std::vector<Span>{{0, 2, 2}, {2, 2 + 4.0 / 3, 3}}));
  EXPECT_TRUE(clips({1.0005}).spans().empty());

  RecordingClipTimeline doubled;
  doubled.segments = {{QUuid::createUuid(), 0, 10, 2}};
  const SpeedBadgeTimeline badge(doubled);
  struct PresenceRow {
    double time;
    std::optional<double> presence;
  };
  for (const auto &row : {PresenceRow{0, 0}, PresenceRow{0.11, 0.5}, PresenceRow{0.22, 1}, PresenceRow{4.82, 1},
                          PresenceRow{4.91, 0.5}, PresenceRow{5, std::nullopt}}) {
    const auto frame = badge.frame(row.time);
    ASSERT_EQ(frame.has_value(), row.presence.has_value()) << row.time;
    if (!frame) continue;
    EXPECT_NEAR(frame->presence, *row.presence, 1e-9) << row.time;
    EXPECT_EQ(frame->speed, 2);
  }
}

TEST(PointerPressEffectStyle, DiscThenRing) {
  struct ClickRow {
    double progress;
    PointerPressEffectGeometry expected;
  };
  for (const auto &row : {ClickRow{0, {2.66, 0.38, 4.34, 0, 1}}, ClickRow{-1, {2.66, 0.38, 4.34, 0, 1}},
                          ClickRow{1, {5.04, 0, 10.85, 0, 1}}, ClickRow{3, {5.04, 0, 10.85, 0, 1}}}) {
    const auto g = PointerPressEffectStyle::geometry(row.progress, 360, 1);
    EXPECT_NEAR(g.fillRadius, row.expected.fillRadius, 1e-9) << row.progress;
    EXPECT_NEAR(g.fillOpacity, row.expected.fillOpacity, 1e-9) << row.progress;
    EXPECT_NEAR(g.ringRadius, row.expected.ringRadius, 1e-9) << row.progress;
    EXPECT_NEAR(g.ringOpacity, row.expected.ringOpacity, 1e-9) << row.progress;
    EXPECT_NEAR(g.ringLineWidth, row.expected.ringLineWidth, 1e-9) << row.progress;
  }
  const auto ringing = PointerPressEffectStyle::geometry(0.5, 3600, 1);
  EXPECT_EQ(ringing.fillOpacity, 0) << "the disc is gone after 0.12 s";
  EXPECT_GT(ringing.ringOpacity, 0);
  EXPECT_GT(ringing.ringLineWidth, 1);
}

}  // namespace
