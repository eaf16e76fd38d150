#include "studio/lanes/RecordingRedactionRenderer.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioImageOpsModule.h"
#include "support/RefusedModule.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using RedactionState = RecordingRedactionRenderer::State;

RecordingRedaction redactionOver(double start, double end, double fadeIn = 0, double fadeOut = 0) {
  RecordingRedaction redaction;
  redaction.id = QUuid::createUuid();
  redaction.start = start;
  redaction.end = end;
  redaction.fadeIn = fadeIn;
  redaction.fadeOut = fadeOut;
  return redaction;
}

struct OpacityCase {
  const char *name;
  double time;
  double opacity;  // 0: not drawn
};

// Fades run inside the span: nothing is hidden before the start or after the end.
const OpacityCase kOpacityCases[] = {
    {"before_start", 1.99, 0},         {"fade_in_barely_started", 2.0005, 0}, {"fade_in_half", 2.5, 0.5},
    {"after_fade_in", 3, 1},           {"fade_out_half", 4.5, 0.5},           {"just_before_end", 4.99, 0.01},
    {"at_end", 5, 0},                  {"after_end", 5.5, 0},
};

class RedactionOpacity : public testing::TestWithParam<OpacityCase> {};

TEST_P(RedactionOpacity, FollowsTheFades) {
  const auto state = RecordingRedactionRenderer::state({redactionOver(2, 5, 1, 1)}, GetParam().time);
  if (GetParam().opacity == 0) {
    EXPECT_TRUE(state.regions.empty());
    return;
  }
  ASSERT_EQ(state.opacities.size(), 1u);
  EXPECT_NEAR(state.opacities[0], GetParam().opacity, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, RedactionOpacity, testing::ValuesIn(kOpacityCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Redaction, OverlappingFadesTakeTheSmallerFactor) {
  const auto state = RecordingRedactionRenderer::state({redactionOver(2, 3, 1, 1)}, 2.6);
  ASSERT_EQ(state.opacities.size(), 1u);
  EXPECT_NEAR(state.opacities[0], 0.4, 1e-9);
}

TEST(Redaction, WithoutFadesTheSpanIsHalfOpen) {
  const std::vector<RecordingRedaction> list{redactionOver(2, 5), redactionOver(4, 8)};
  EXPECT_TRUE(RecordingRedactionRenderer::state(list, 1.99).regions.empty());
  EXPECT_EQ(RecordingRedactionRenderer::state(list, 4.5).regions, list);
  EXPECT_EQ(RecordingRedactionRenderer::state(list, 5).regions, std::vector<RecordingRedaction>{list[1]});
}

TEST(Redaction, ClampedRectangles) {
  const QRectF a = RecordingRedaction::clamped({-0.1, 0.9, 0.005, 0.5});
  EXPECT_DOUBLE_EQ(a.x(), 0);
  EXPECT_DOUBLE_EQ(a.y(), 0.5);
  EXPECT_DOUBLE_EQ(a.width(), 0.02);
  EXPECT_DOUBLE_EQ(a.height(), 0.5);
  EXPECT_EQ(RecordingRedaction::clamped({0.5, 0.5, 2, 2}), QRectF(0, 0, 1, 1));
}

TEST(RedactionJson, DefaultsAndStrictStyle) {
  JsonReader reader;
  const auto decoded = RecordingRedaction::fromJson(QJsonObject{{"start", 1}, {"end", 4}}, reader);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rect, QRectF(0.35, 0.4, 0.3, 0.2));
  EXPECT_EQ(decoded->style, RecordingRedaction::Style::pixelate);
  EXPECT_EQ(decoded->amount, 0.6);
  EXPECT_EQ(decoded->cornerRadius, 12);
  EXPECT_EQ(decoded->fadeIn, 0);
  EXPECT_FALSE(decoded->id.isNull());
  EXPECT_FALSE(RecordingRedaction::fromJson(QJsonObject{{"start", 1}, {"end", 4}, {"style", "smear"}}, reader));
  EXPECT_FALSE(RecordingRedaction::fromJson(QJsonObject{{"start", 1}}, reader));

  RecordingRedaction blur = redactionOver(1, 2, 0.5, 0.25);
  blur.style = RecordingRedaction::Style::blur;
  blur.rect = {0.1, 0.2, 0.3, 0.4};
  EXPECT_EQ(blur.toJson().size(), 9);
  EXPECT_EQ(RecordingRedaction::fromJson(blur.toJson(), reader), blur);
}

// A fine checkerboard: any smoothing or averaging shows at once.
QImage checkerFrame(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = ((x / 2 + y / 2) % 2) ? 0xFFFFFFFF : 0xFF000000;
  }
  return image;
}

double lumaVariance(const QImage &image, const QRect &area) {
  double sum = 0, squares = 0;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const double value = qGray(image.pixel(x, y));
      sum += value;
      squares += value * value;
      ++count;
    }
  const double mean = sum / count;
  return squares / count - mean * mean;
}

RedactionState fullState(RecordingRedaction redaction, double opacity = 1) { return {{redaction}, {opacity}}; }

TEST(RedactionDrawing, PixelateFillsCellsAnchoredAtBottomLeftAndLeavesTheRestAlone) {
  const QImage frame = checkerFrame({1920, 1080});
  const QImage out = RecordingRedactionRenderer::apply(fullState(redactionOver(0, 1)), frame);
  // The default box covers x 672...1248, y 432...648; cells are 38 px (37.6 rounded).
  EXPECT_EQ(out.pixel(100, 100), frame.pixel(100, 100));
  EXPECT_EQ(out.pixel(1300, 700), frame.pixel(1300, 700));
  const QRect innerCell(700, 648 - 38 * 2 + 2, 30, 34);
  EXPECT_LT(lumaVariance(out, innerCell), 1.0);
  // Averaged black and white give grey.
  EXPECT_NEAR(qGray(out.pixel(710, 600)), 127, 10);
  EXPECT_GT(lumaVariance(frame, innerCell), 1000);
}

TEST(RedactionDrawing, BlurSmoothsAndOpacityMixes) {
  const QImage frame = checkerFrame({640, 360});
  RecordingRedaction blur = redactionOver(0, 1);
  blur.style = RecordingRedaction::Style::blur;
  blur.amount = 0;
  const QImage out = RecordingRedactionRenderer::apply(fullState(blur), frame);
  const QRect inside(260, 160, 40, 30);
  EXPECT_LT(lumaVariance(out, inside), 50);

  // Half opacity: halfway between the frame and the fully blurred frame.
  const QImage half = RecordingRedactionRenderer::apply(fullState(blur, 0.5), frame);
  for (const QPoint p : {QPoint(270, 170), QPoint(271, 170), QPoint(300, 200)}) {
    const double expected = (qGray(frame.pixel(p)) + qGray(out.pixel(p))) / 2.0;
    EXPECT_NEAR(qGray(half.pixel(p)), expected, 3) << p.x() << "," << p.y();
  }
}

TEST(RedactionDrawing, RoundedCornersKeepTheCornerPixel) {
  const QImage frame = checkerFrame({1080, 1080});
  RecordingRedaction box = redactionOver(0, 1);
  box.rect = {0.1, 0.1, 0.5, 0.5};
  box.cornerRadius = 100;
  const QImage out = RecordingRedactionRenderer::apply(fullState(box), frame);
  // The corner pixel of the region lies outside the rounded mask.
  EXPECT_EQ(out.pixel(108, 108), frame.pixel(108, 108));
  EXPECT_NE(lumaVariance(out, QRect(300, 300, 40, 40)), lumaVariance(frame, QRect(300, 300, 40, 40)));
}

TEST(RedactionDrawing, WithoutItsModuleEveryRegionIsPaintedOpaque) {
  const QImage frame = checkerFrame({640, 360});
  RecordingRedaction blur = redactionOver(0, 1);
  blur.style = RecordingRedaction::Style::blur;
  blur.rect = {0.1, 0.1, 0.3, 0.3};
  RecordingRedaction pixels = redactionOver(0, 1);
  pixels.rect = {0.5, 0.5, 0.3, 0.3};
  const testsupport::RefusedModule refused(PlatformModule::kImageOpsModuleName);
  const QImage out = RecordingRedactionRenderer::apply({{blur, pixels}, {1, 1}}, frame);
  // The default corner radius leaves the corners; the middles are black.
  for (const QRect &inside : {QRect(100, 60, 150, 80), QRect(360, 200, 150, 80)}) {
    EXPECT_EQ(lumaVariance(out, inside), 0);
    EXPECT_EQ(out.pixel(inside.center()), 0xFF000000);
  }
  EXPECT_EQ(out.pixel(600, 20), frame.pixel(600, 20));
  EXPECT_EQ(out.pixel(20, 340), frame.pixel(20, 340));
}

TEST(RedactionFrameFilter, ReusesOnlyTheSameTimeAndState) {
  EXPECT_FALSE(RecordingRedactionFrameFilter::make({}));
  auto filter = RecordingRedactionFrameFilter::make({redactionOver(2, 5, 1, 1)});
  ASSERT_TRUE(filter);
  const QImage frame = checkerFrame({320, 180});
  const QImage outside = filter->apply(frame, 0.5);
  EXPECT_EQ(outside.constBits(), frame.constBits());
  const QImage first = filter->apply(frame, 3);
  const QImage again = filter->apply(frame, 3);
  EXPECT_EQ(filter->renderCount(), 1);
  EXPECT_EQ(first.constBits(), again.constBits());
  // Another picture at another time is drawn, even when it shares the buffer.
  QImage later = checkerFrame({320, 180});
  later.fill(Qt::white);
  const QImage laterOut = filter->apply(later, 3.5);
  EXPECT_EQ(filter->renderCount(), 2);
  EXPECT_NE(laterOut, first);
  // During the fade the opacity differs: drawn again.
  (void)filter->apply(frame, 2.5);
  EXPECT_EQ(filter->renderCount(), 3);
}

TEST(RedactionPreviewSource, MapsEditorTimeThroughTheClips) {
  RecordingRedactionPreviewSource source;
  EXPECT_TRUE(source.state(3).regions.empty());
  // Editor 0...2 plays source 6...8: the redaction at source 6...7 shows at editor 0.5.
  source.update({redactionOver(6, 7)}, RecordingClipTimeline{{{QUuid::createUuid(), 6, 8, 1}}});
  EXPECT_EQ(source.state(0.5).regions.size(), 1u);
  EXPECT_TRUE(source.state(1.5).regions.empty());
}

}  // namespace
