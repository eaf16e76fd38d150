#include "app/MenuBarStatusImage.h"
#include "app/MenuBarStatusLabel.h"

#include "support/TestEnvironment.h"
#include "ui/BrandFonts.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ClockCase {
  const char *name;
  double seconds;
  QString text;
};

class StatusClock : public testing::TestWithParam<ClockCase> {};

TEST_P(StatusClock, FormatsWholeElapsedSeconds) { EXPECT_EQ(MenuBarStatusImage::clock(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusClock,
    testing::Values(ClockCase{"zero", 0, QStringLiteral("0:00")}, ClockCase{"truncates", 75.99, QStringLiteral("1:15")},
                    ClockCase{"last_minute_form", 3599.9, QStringLiteral("59:59")},
                    ClockCase{"first_hour", 3600, QStringLiteral("1:00:00")},
                    ClockCase{"hours_minutes_seconds", 3725, QStringLiteral("1:02:05")},
                    ClockCase{"ten_hours", 36061, QStringLiteral("10:01:01")},
                    ClockCase{"negative", -4, QStringLiteral("0:00")},
                    ClockCase{"not_a_number", std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0:00")},
                    ClockCase{"infinite", std::numeric_limits<double>::infinity(), QStringLiteral("0:00")}),
    [](const auto &info) { return std::string(info.param.name); });

// Colours at a point of the image, in its device-independent coordinates.
QColor colorAt(const QImage &image, QPointF point) {
  return image.pixelColor((point * image.devicePixelRatio()).toPoint());
}

int distance(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(StatusImage, IsTwentyHighAndAsWideAsItsClock) {
  BrandFonts::registerFonts();
  const QFontMetricsF metrics(MenuBarStatusImage::monoFont(12));
  for (const QString &clock : {QStringLiteral("0:07"), QStringLiteral("59:59"), QStringLiteral("1:00:00")}) {
    const QImage image = MenuBarStatusImage::recording(clock, false);
    EXPECT_EQ(image.height(), 20);
    EXPECT_EQ(image.width(), int(std::ceil(25 + metrics.horizontalAdvance(clock) + 6))) << clock.toStdString();
  }
  EXPECT_GT(MenuBarStatusImage::recording(QStringLiteral("1:00:00"), false).width(),
            MenuBarStatusImage::recording(QStringLiteral("59:59"), false).width());
  const QImage sharp = MenuBarStatusImage::recording(QStringLiteral("1:15"), false, 2);
  EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(MenuBarStatusImage::recording(QStringLiteral("1:15"), false).size()));
}

TEST(StatusImage, DrawsTheSymbolDotAndTintInTheAppearancesColours) {
  struct Expected {
    bool dark;
    QColor ink;
    QColor dot;
    double backgroundAlpha;
  };
  for (const Expected &expected : {Expected{false, QColor(18, 20, 28), QColor(229, 56, 59), 0.12},
                                   Expected{true, QColor(246, 244, 239), QColor(255, 82, 82), 0.16}}) {
    const QImage image = MenuBarStatusImage::recording(QStringLiteral("1:15"), expected.dark, 4);
    image.save(testsupport::outputDir(QStringLiteral("app")) +
               (expected.dark ? QStringLiteral("/status-dark.png") : QStringLiteral("/status-light.png")));
    // The dot fills the bottom-right quarter of the 16-point symbol square at (4, 2).
    EXPECT_LT(distance(colorAt(image, {4 + 192 * 16.0 / 254, 2 + 192 * 16.0 / 254}), expected.dot), 6);
    // The top-left corner stroke runs down x = 44 of the design square.
    EXPECT_LT(distance(colorAt(image, {4 + 44 * 16.0 / 254, 2 + 70 * 16.0 / 254}), expected.ink), 6);
    // The open centre of the symbol shows the tint only.
    const QColor centre = colorAt(image, {4 + 127 * 16.0 / 254, 2 + 127 * 16.0 / 254});
    EXPECT_NEAR(centre.alphaF(), expected.backgroundAlpha, 0.01);
    // The rounded corners stay clear.
    EXPECT_EQ(colorAt(image, {0.1, 0.1}).alpha(), 0);
  }
}

TEST(StatusImage, CornerStrokesFollowTheirFivePoints) {
  const QPainterPath corners = MenuBarStatusImage::corners();
  const QRectF bounds = corners.boundingRect();
  EXPECT_NEAR(bounds.left(), 44, 0.01);
  EXPECT_NEAR(bounds.top(), 44, 0.01);
  EXPECT_NEAR(bounds.right(), 210, 0.01);
  EXPECT_NEAR(bounds.bottom(), 210, 0.01);
  EXPECT_EQ(QPointF(corners.elementAt(0)), QPointF(44, 94));
}

struct LabelCase {
  const char *name;
  ScreenRecordingState state;
  bool showsClock;
};

class StatusLabel : public testing::TestWithParam<LabelCase> {};

TEST_P(StatusLabel, ShowsTheClockOnlyWhileRecordingOrPaused) {
  const MenuBarStatusLabel label = MenuBarStatusLabel::make(GetParam().state, 75.4, false);
  EXPECT_EQ(label.isRecording(), GetParam().showsClock);
  EXPECT_EQ(label.accessibilityLabel,
            GetParam().showsClock ? QStringLiteral("Glimmora, recording 1:15") : QStringLiteral("Glimmora"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusLabel,
                         testing::Values(LabelCase{"idle", ScreenRecordingState::idle, false},
                                         LabelCase{"starting", ScreenRecordingState::starting, false},
                                         LabelCase{"recording", ScreenRecordingState::recording, true},
                                         LabelCase{"paused", ScreenRecordingState::paused, true},
                                         LabelCase{"finishing", ScreenRecordingState::finishing, false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
