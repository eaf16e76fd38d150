#include "ExportAspectPreset.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// H.264 and HEVC take only even frame sides.
double evenPixels(double value) {
  auto whole = static_cast<long long>(std::llround(value));
  whole &= ~1LL;
  return whole < 3 ? 2.0 : double(whole);
}

}  // namespace

namespace ExportAspect {

std::optional<double> targetAspect(ExportAspectPreset preset) {
  switch (preset) {
  case ExportAspectPreset::original: return std::nullopt;
  case ExportAspectPreset::wide16x9: return 16.0 / 9.0;
  case ExportAspectPreset::vertical9x16: return 9.0 / 16.0;
  case ExportAspectPreset::square: return 1.0;
  case ExportAspectPreset::portrait4x5: return 4.0 / 5.0;
  }
  return std::nullopt;
}

QSizeF canvasSize(ExportAspectPreset preset, QSizeF sourceSize) {
  const auto aspect = targetAspect(preset);
  const double w = sourceSize.width();
  const double h = sourceSize.height();
  if (!aspect || !(w > 0) || !(h > 0)) return sourceSize;
  double width = w;
  double height = h;
  if (w / h > *aspect) width = *aspect * h;
  else height = w / *aspect;
  return {evenPixels(width), evenPixels(height)};
}

QString title(ExportAspectPreset preset) {
  switch (preset) {
  case ExportAspectPreset::original: return QCoreApplication::translate("StudioExport", "Original");
  case ExportAspectPreset::wide16x9: return QStringLiteral("16:9");
  case ExportAspectPreset::vertical9x16: return QStringLiteral("9:16");
  case ExportAspectPreset::square: return QStringLiteral("1:1");
  case ExportAspectPreset::portrait4x5: return QStringLiteral("4:5");
  }
  return {};
}

QString help(ExportAspectPreset preset) {
  switch (preset) {
  case ExportAspectPreset::original:
    return QCoreApplication::translate("StudioExport", "Keep the recording's own aspect ratio");
  case ExportAspectPreset::wide16x9: return QCoreApplication::translate("StudioExport", "Landscape 16:9 - YouTube");
  case ExportAspectPreset::vertical9x16:
    return QCoreApplication::translate("StudioExport", "Vertical 9:16 - Shorts, Reels, TikTok");
  case ExportAspectPreset::square: return QCoreApplication::translate("StudioExport", "Square 1:1");
  case ExportAspectPreset::portrait4x5: return QCoreApplication::translate("StudioExport", "Portrait 4:5 - feed posts");
  }
  return {};
}

QString title(ExportAspectContentMode mode) {
  return mode == ExportAspectContentMode::fill ? QCoreApplication::translate("StudioExport", "Fill")
                                               : QCoreApplication::translate("StudioExport", "Fit");
}

QString help(ExportAspectContentMode mode) {
  return mode == ExportAspectContentMode::fill
             ? QCoreApplication::translate("StudioExport", "Crop into the recording; the camera follows your cursor and zooms")
             : QCoreApplication::translate("StudioExport", "Show the full recording framed on the background");
}

}  // namespace ExportAspect
