#include "NotchBarTrimmer.h"

#include "desktop/ActiveDisplayResolver.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/UserDefaults.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace NotchBarTrimmer {

namespace {

// A pixel is black when red, green and blue are each at most this.
constexpr int kBlackLevel = 14;
// The share of pixels of the strip that may be other than black.
constexpr double kAllowance = 0.002;
// Rows cut below the strip, so that the seam under it goes too.
constexpr int kSeamRows = 2;

bool topStripIsBlack(const QImage &image, int stripHeight) {
  if (image.isNull() || stripHeight <= 0) return false;
  // Premultiplied RGBA, as the strip looks once drawn over nothing.
  const QImage strip =
      image.copy(0, 0, image.width(), stripHeight).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  if (strip.isNull()) return false;
  const qint64 pixels = qint64(strip.width()) * strip.height();
  if (pixels <= 0) return false;
  const auto allowance = qint64(kAllowance * double(pixels));
  qint64 notBlack = 0;
  for (int y = 0; y < strip.height(); ++y) {
    const uchar *row = strip.constScanLine(y);
    for (int x = 0; x < strip.width(); ++x) {
      const uchar *pixel = row + x * 4;
      if (pixel[0] > kBlackLevel || pixel[1] > kBlackLevel || pixel[2] > kBlackLevel) {
        if (++notBlack > allowance) return false;
      }
    }
  }
  return true;
}

std::optional<ScreenMetrics> housing(quint32 displayID, const UserDefaults &defaults, const MetricsLookup &metrics) {
  if (!GlimmoraPreferences::trimFullscreenMenuBar(defaults)) return std::nullopt;
  const auto screen = metrics(displayID);
  if (!screen || !(screen->topSafeAreaInset > 0) || !(screen->height > 0)) return std::nullopt;
  return screen;
}

}  // namespace

std::optional<ScreenMetrics> platformMetrics(quint32 displayID) {
  const QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) return std::nullopt;
  // Neither X11 nor Qt (as of 6.4) report a camera housing for a screen.
  return ScreenMetrics{0, double(screen->geometry().height())};
}

bool mayTrim(quint32 displayID, const UserDefaults &defaults, const MetricsLookup &metrics) {
  return housing(displayID, defaults, metrics).has_value();
}

std::optional<QImage> trimmingEmptyMenuBar(const QImage &image, quint32 displayID, const UserDefaults &defaults,
                                           const MetricsLookup &metrics) {
  const auto screen = housing(displayID, defaults, metrics);
  if (!screen || image.isNull()) return std::nullopt;
  const auto strip = long(std::lround(screen->topSafeAreaInset * image.height() / screen->height));
  if (strip <= 0 || strip >= image.height()) return std::nullopt;
  if (!topStripIsBlack(image, int(strip))) return std::nullopt;
  const int cut = std::min(int(strip) + kSeamRows, image.height() - 1);
  QImage trimmed = image.copy(0, cut, image.width(), image.height() - cut);
  if (trimmed.isNull()) return std::nullopt;
  return trimmed;
}

}  // namespace NotchBarTrimmer
