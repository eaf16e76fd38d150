#include "app/MenuBarStatusImage.h"
#include "app/MenuBarStatusLabel.h"

#include "support/TestEnvironment.h"
#include "ui/BrandFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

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
  BrandFonts::registerFonts(*QThreadPool::globalInstance());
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

// The image laid over a panel of one colour, as the tray shows it.
QImage overPanel(const QImage &image, const QColor &panel) {
  QImage shown(image.size(), QImage::Format_RGB32);
  shown.fill(panel);
  QPainter painter(&shown);
  painter.drawImage(0, 0, image);
  return shown;
}

double luminance(const QColor &color) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TrayCase {
  const char *name;
  // Null: the resting artwork; otherwise recording in that appearance.
  std::optional<bool> recordingDark;
  // The symbol's top-left vertical stroke, in the artwork's design units.
  double strokeX, strokeY, strokeWidth, designSize, margin;

  friend void PrintTo(const TrayCase &tray, std::ostream *out) { *out << tray.name; }
};

class TrayArtwork : public testing::TestWithParam<TrayCase> {
protected:
  static QImage draw(const TrayCase &tray, int size) {
    return tray.recordingDark ? MenuBarStatusImage::recordingSymbol(size, *tray.recordingDark)
                              : MenuBarStatusImage::restingSymbol(size);
  }
};

// Across a straight stroke, every pixel is the ink or the plate: nothing
// half-covered that would blur a 1 or 2 pixel line.
TEST_P(TrayArtwork, StraightStrokesCoverWholePixelsAtEveryTraySize) {
  const TrayCase &tray = GetParam();
  for (const int size : MenuBarStatusImage::kTraySizes) {
    const QImage image = draw(tray, size);
    image.save(testsupport::outputDir(QStringLiteral("app")) + QStringLiteral("/tray-%1-%2.png").arg(tray.name).arg(size));
    ASSERT_EQ(image.size(), QSize(size, size));
    const double margin = std::round(size * tray.margin);
    const double scale = (size - 2 * margin) / tray.designSize;
    const int row = int(margin + tray.strokeY * scale);
    const int centre = int(margin + tray.strokeX * scale);
    const QColor ink = image.pixelColor(centre, row);
    const QColor plate = image.pixelColor(centre + std::max(3, size / 6), row);
    int inkPixels = 0;
    for (int x = std::max(0, centre - size / 6); x <= centre + size / 8; ++x) {
      const QColor pixel = image.pixelColor(x, row);
      EXPECT_TRUE(pixel == ink || pixel == plate)
          << "size " << size << " x " << x << ": " << pixel.name(QColor::HexArgb).toStdString() << " between "
          << ink.name().toStdString() << " and " << plate.name().toStdString();
      inkPixels += pixel == ink;
    }
    EXPECT_EQ(inkPixels, std::max(1, int(std::lround(tray.strokeWidth * scale)))) << "size " << size;
  }
}

// Shown on a dark or a light panel, whatever the appearance, the strokes stand
// out from what lies around them.
TEST_P(TrayArtwork, StaysVisibleOnDarkAndLightPanels) {
  const TrayCase &tray = GetParam();
  for (const QColor &panel : {QColor(0x1E, 0x1E, 0x22), QColor(0xF2, 0xF2, 0xF2)}) {
    const int size = 22;
    const QImage shown = overPanel(draw(tray, size), panel);
    const double margin = std::round(size * tray.margin);
    const double scale = (size - 2 * margin) / tray.designSize;
    const QPoint stroke(int(margin + tray.strokeX * scale), int(margin + tray.strokeY * scale));
    const QColor ink = shown.pixelColor(stroke);
    const QColor beside = shown.pixelColor(stroke + QPoint(4, 0));
    EXPECT_GE(contrast(ink, beside), 4.5) << "panel " << panel.name().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Appearances, TrayArtwork,
                         testing::Values(TrayCase{"resting", std::nullopt, 14, 23, 5, 64, 0},
                                         TrayCase{"recordingLight", false, 44, 86, 34, 254, 0.1},
                                         TrayCase{"recordingDark", true, 44, 86, 34, 254, 0.1}),
                         [](const auto &info) { return std::string(info.param.name); });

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
