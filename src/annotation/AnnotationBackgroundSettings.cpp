#include "AnnotationBackgroundSettings.h"

#include "Engine/Overloaded.h"

#include <QCoreApplication>
#include <QFontInfo>

#include <cmath>
#include <initializer_list>

namespace {

constexpr double kEffectTolerance = 0.0001;

bool allFinite(std::initializer_list<double> values) {
  for (const double value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

bool isFinite(const AnnotationBackgroundColor &c) { return allFinite({c.red, c.green, c.blue, c.alpha}); }

}  // namespace

bool AnnotationCameraSettings::hasEffect() const {
  for (const double value : {panX, panY, tiltXDegrees, tiltYDegrees, rotationXDegrees, rotationYDegrees, rollDegrees})
    if (std::abs(value) > kEffectTolerance) return true;
  return std::abs(zoom - 1) > kEffectTolerance;
}

bool AnnotationCameraSettings::isDefault() const {
  const double neutralFieldOfView = projectionVersion >= 2 ? 24 : 45;
  return !hasEffect() && std::abs(fieldOfViewDegrees - neutralFieldOfView) <= kEffectTolerance;
}

bool AnnotationScreenshotBorderSettings::isVisible() const {
  return isEnabled && thickness > kEffectTolerance && opacity > kEffectTolerance;
}

bool AnnotationBackgroundSettings::usesCanvasLayout() const {
  if (!style.isNone()) return true;
  if (camera.hasEffect()) return true;
  return progressiveBlur.isEnabled && progressiveBlur.strength > 0.01 &&
         progressiveBlur.edgeMode == AnnotationProgressiveBlurEdgeMode::bleed;
}

bool AnnotationBackgroundSettings::requiresCanvasLayout() const { return usesCanvasLayout() || border.isVisible(); }

AnnotationBackgroundAlignment AnnotationBackgroundSettings::effectiveCanvasAlignment() const {
  if (camera.hasEffect()) return AnnotationBackgroundAlignment::center;
  return usesCanvasLayout() ? alignment : AnnotationBackgroundAlignment::center;
}

bool AnnotationBackgroundSettings::hasRenderableContent() const {
  if (!style.isNone()) return true;
  if (camera.hasEffect()) return true;
  if (progressiveBlur.isEnabled && progressiveBlur.strength > 0.01) return true;
  if (border.isVisible()) return true;
  return watermark.isEnabled && watermark.opacity > 0 && !watermark.text.trimmed().isEmpty();
}

bool AnnotationBackgroundSettings::isFinite() const {
  bool finite = allFinite({padding, cornerRadius, shadow});
  const auto fillIsFinite = Engine::Overloaded{
      [](const AnnotationBackgroundColor &color) { return ::isFinite(color); },
      [](const AnnotationBackgroundGradient &gradient) {
        bool colorsFinite = true;
        for (const AnnotationBackgroundColor &color : gradient.colors) colorsFinite = colorsFinite && ::isFinite(color);
        return colorsFinite && allFinite({gradient.startPoint.x(), gradient.startPoint.y(), gradient.endPoint.x(),
                                          gradient.endPoint.y()});
      },
      [](const Engine::OneOf<AnnotationBackgroundStyle::None, AnnotationCustomWallpaper> auto &) { return true; }};
  finite = finite && std::visit(fillIsFinite, style.fill);
  const auto &c = camera;
  finite = finite && allFinite({c.panX, c.panY, c.tiltXDegrees, c.tiltYDegrees, c.rotationXDegrees, c.rotationYDegrees,
                                c.rollDegrees, c.fieldOfViewDegrees, c.zoom});
  const auto &b = progressiveBlur;
  finite = finite && allFinite({b.strength, b.falloff, b.focusSize, b.focusPosition.x(), b.focusPosition.y(),
                                b.directionDegrees});
  finite = finite && allFinite({border.thickness, border.opacity, border.color.red, border.color.green,
                                border.color.blue, border.color.alpha});
  const auto &w = watermark;
  return finite && allFinite({w.density, w.fontSize, w.rotationDegrees, w.opacity, w.color.red, w.color.green,
                              w.color.blue, w.color.alpha});
}

namespace {

QString backgroundText(const char *english) { return QCoreApplication::translate("AnnotationBackground", english); }

}  // namespace

QString backgroundTitle(AnnotationBackgroundAspectRatio ratio) {
  switch (ratio) {
  case AnnotationBackgroundAspectRatio::automatic: return backgroundText("Auto");
  case AnnotationBackgroundAspectRatio::square: return QStringLiteral("1:1");
  case AnnotationBackgroundAspectRatio::fourThree: return QStringLiteral("4:3");
  case AnnotationBackgroundAspectRatio::threeTwo: return QStringLiteral("3:2");
  case AnnotationBackgroundAspectRatio::sixteenNine: return QStringLiteral("16:9");
  }
  return {};
}

QString backgroundTitle(AnnotationBackgroundAlignment alignment) {
  static constexpr std::array<const char *, 9> kAlignmentTitles{
      "Top left", "Top", "Top right", "Left", "Center", "Right", "Bottom left", "Bottom", "Bottom right"};
  return backgroundText(kAlignmentTitles.at(std::size_t(alignment)));
}

QString backgroundTitle(AnnotationShadowStyle style) {
  static constexpr std::array<const char *, 4> kShadowTitles{"Soft", "Long", "Glow", "Crisp"};
  return backgroundText(kShadowTitles.at(std::size_t(style)));
}

QString backgroundTitle(AnnotationProgressiveBlurEdgeMode mode) {
  return backgroundText(mode == AnnotationProgressiveBlurEdgeMode::clipped ? "Screenshot" : "Scene");
}

QString backgroundTitle(AnnotationProgressiveBlurMode mode) {
  return backgroundText(mode == AnnotationProgressiveBlurMode::radial ? "Radial" : "Directional");
}

std::optional<double> targetRatio(AnnotationBackgroundAspectRatio ratio) {
  switch (ratio) {
  case AnnotationBackgroundAspectRatio::automatic: return std::nullopt;
  case AnnotationBackgroundAspectRatio::square: return 1.0;
  case AnnotationBackgroundAspectRatio::fourThree: return 4.0 / 3.0;
  case AnnotationBackgroundAspectRatio::threeTwo: return 3.0 / 2.0;
  case AnnotationBackgroundAspectRatio::sixteenNine: return 16.0 / 9.0;
  }
  return std::nullopt;
}

namespace AnnotationWatermarkTypography {

std::optional<QString> compactFontName() {
  static const std::optional<QString> name = []() -> std::optional<QString> {
    for (const char *candidate : {"SFCompact-Semibold", "SFCompactDisplay-Semibold", "SFCompactText-Semibold"}) {
      QFont font(QString::fromLatin1(candidate));
      font.setPointSizeF(12);
      if (QFontInfo(font).exactMatch()) return QString::fromLatin1(candidate);
    }
    return std::nullopt;
  }();
  return name;
}

QFont font(double pixelSize) {
  QFont font;
  if (const auto name = compactFontName()) font = QFont(*name);
  font.setWeight(QFont::DemiBold);
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  return font;
}

}  // namespace AnnotationWatermarkTypography
