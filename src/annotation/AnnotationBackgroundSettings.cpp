#include "AnnotationBackgroundSettings.h"

#include "Engine/Overloaded.h"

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

bool AnnotationScreenshotBorderSettings::isVisible() const {
  return isEnabled && thickness > kEffectTolerance && opacity > kEffectTolerance;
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
