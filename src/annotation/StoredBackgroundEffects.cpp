#include "StoredBackgroundEffects.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/JsonReader.h"


namespace {
QString effectsKey(const char *name) { return QString::fromLatin1(name); }
}  // namespace

// MARK: camera

StoredCameraSettings StoredCameraSettings::from(const AnnotationCameraSettings &c) {
  return {c.projectionVersion,
          c.panX,
          c.panY,
          c.tiltXDegrees,
          c.tiltYDegrees,
          c.rotationXDegrees,
          c.rotationYDegrees,
          c.rollDegrees,
          c.fieldOfViewDegrees,
          c.zoom};
}

AnnotationCameraSettings StoredCameraSettings::settings() const {
  AnnotationCameraSettings camera;
  camera.panX = panX;
  camera.panY = panY;
  camera.tiltXDegrees = tiltXDegrees;
  camera.tiltYDegrees = tiltYDegrees;
  camera.rotationXDegrees = rotationXDegrees;
  camera.rotationYDegrees = rotationYDegrees;
  camera.rollDegrees = rollDegrees;
  camera.fieldOfViewDegrees = fieldOfViewDegrees;
  camera.zoom = zoom;
  // Documents without the key predate the current projection.
  camera.projectionVersion = projectionVersion.value_or(1);
  return camera;
}

QJsonObject StoredCameraSettings::toJson() const {
  QJsonObject object{{effectsKey("panX"), panX},
                     {effectsKey("panY"), panY},
                     {effectsKey("tiltXDegrees"), tiltXDegrees},
                     {effectsKey("tiltYDegrees"), tiltYDegrees},
                     {effectsKey("rotationXDegrees"), rotationXDegrees},
                     {effectsKey("rotationYDegrees"), rotationYDegrees},
                     {effectsKey("rollDegrees"), rollDegrees},
                     {effectsKey("fieldOfViewDegrees"), fieldOfViewDegrees},
                     {effectsKey("zoom"), zoom}};
  if (projectionVersion) object.insert(effectsKey("projectionVersion"), *projectionVersion);
  return object;
}

std::optional<StoredCameraSettings> StoredCameraSettings::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                                   const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredCameraSettings camera;
  if (!JsonReader::readOptional(*object, effectsKey("projectionVersion"), camera.projectionVersion,
                                [&] { return reader.integer(*object, effectsKey("projectionVersion"), path); }))
    return std::nullopt;
  if (!reader.readNumbers(*object, path,
                               {{"panX", &camera.panX},
                                {"panY", &camera.panY},
                                {"tiltXDegrees", &camera.tiltXDegrees},
                                {"tiltYDegrees", &camera.tiltYDegrees},
                                {"rotationXDegrees", &camera.rotationXDegrees},
                                {"rotationYDegrees", &camera.rotationYDegrees},
                                {"rollDegrees", &camera.rollDegrees},
                                {"fieldOfViewDegrees", &camera.fieldOfViewDegrees},
                                {"zoom", &camera.zoom}}))
    return std::nullopt;
  return camera;
}

// MARK: progressive blur

StoredProgressiveBlurSettings StoredProgressiveBlurSettings::from(const AnnotationProgressiveBlurSettings &b) {
  StoredProgressiveBlurSettings stored;
  stored.isEnabled = b.isEnabled;
  stored.edgeMode = enumName(b.edgeMode);
  stored.mode = enumName(b.mode);
  stored.strength = b.strength;
  stored.falloff = b.falloff;
  stored.focusSize = b.focusSize;
  stored.focusX = b.focusPosition.x();
  stored.focusY = b.focusPosition.y();
  stored.directionDegrees = b.directionDegrees;
  stored.isBokehEnabled = false;
  return stored;
}

AnnotationProgressiveBlurSettings StoredProgressiveBlurSettings::settings() const {
  AnnotationProgressiveBlurSettings blur;
  blur.isEnabled = isEnabled;
  const auto storedEdge =
      edgeMode ? enumFromName<AnnotationProgressiveBlurEdgeMode>(*edgeMode) : std::nullopt;
  blur.edgeMode = storedEdge.value_or(isEnabled ? AnnotationProgressiveBlurEdgeMode::clipped
                                                : AnnotationProgressiveBlurEdgeMode::bleed);
  blur.mode = enumFromName<AnnotationProgressiveBlurMode>(mode).value_or(AnnotationProgressiveBlurMode::radial);
  blur.strength = strength;
  blur.falloff = falloff;
  blur.focusSize = focusSize.value_or(0.45);
  blur.focusPosition = QPointF(focusX, focusY);
  blur.directionDegrees = directionDegrees;
  return blur;
}

QJsonObject StoredProgressiveBlurSettings::toJson() const {
  QJsonObject object{{effectsKey("isEnabled"), isEnabled},
                     {effectsKey("mode"), mode},
                     {effectsKey("strength"), strength},
                     {effectsKey("falloff"), falloff},
                     {effectsKey("focusX"), focusX},
                     {effectsKey("focusY"), focusY},
                     {effectsKey("directionDegrees"), directionDegrees}};
  if (edgeMode) object.insert(effectsKey("edgeMode"), *edgeMode);
  if (focusSize) object.insert(effectsKey("focusSize"), *focusSize);
  if (isBokehEnabled) object.insert(effectsKey("isBokehEnabled"), *isBokehEnabled);
  return object;
}

std::optional<StoredProgressiveBlurSettings> StoredProgressiveBlurSettings::fromJson(const QJsonValue &value,
                                                                                     JsonDecodeError *error,
                                                                                     const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredProgressiveBlurSettings blur;
  const auto isEnabled = reader.boolean(*object, effectsKey("isEnabled"), path);
  if (!isEnabled) return std::nullopt;
  blur.isEnabled = *isEnabled;
  if (!JsonReader::readOptional(*object, effectsKey("edgeMode"), blur.edgeMode,
                                [&] { return reader.string(*object, effectsKey("edgeMode"), path); }))
    return std::nullopt;
  const auto mode = reader.string(*object, effectsKey("mode"), path);
  if (!mode) return std::nullopt;
  blur.mode = *mode;
  if (!reader.readNumbers(*object, path,
                               {{"strength", &blur.strength},
                                {"falloff", &blur.falloff},
                                {"focusX", &blur.focusX},
                                {"focusY", &blur.focusY},
                                {"directionDegrees", &blur.directionDegrees}}))
    return std::nullopt;
  if (!JsonReader::readOptional(*object, effectsKey("focusSize"), blur.focusSize,
                                [&] { return reader.number(*object, effectsKey("focusSize"), path); }))
    return std::nullopt;
  if (!JsonReader::readOptional(*object, effectsKey("isBokehEnabled"), blur.isBokehEnabled,
                                [&] { return reader.boolean(*object, effectsKey("isBokehEnabled"), path); }))
    return std::nullopt;
  return blur;
}

// MARK: border

StoredScreenshotBorder StoredScreenshotBorder::from(const AnnotationScreenshotBorderSettings &border) {
  return {border.isEnabled, Engine::CodableSwatch::from(border.color), border.thickness, border.opacity};
}

AnnotationScreenshotBorderSettings StoredScreenshotBorder::settings() const {
  return {isEnabled, color.swatch(), thickness, opacity};
}

QJsonObject StoredScreenshotBorder::toJson() const {
  return {{effectsKey("isEnabled"), isEnabled},
          {effectsKey("color"), color.toJson()},
          {effectsKey("thickness"), thickness},
          {effectsKey("opacity"), opacity}};
}

std::optional<StoredScreenshotBorder> StoredScreenshotBorder::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                                       const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto isEnabled = reader.boolean(*object, effectsKey("isEnabled"), path);
  if (!isEnabled) return std::nullopt;
  const auto colorValue = reader.required(*object, effectsKey("color"), path);
  if (!colorValue) return std::nullopt;
  const auto color = Engine::CodableSwatch::fromJson(*colorValue, error, JsonReader::member(path, effectsKey("color")));
  if (!color) return std::nullopt;
  const auto thickness = reader.number(*object, effectsKey("thickness"), path);
  if (!thickness) return std::nullopt;
  const auto opacity = reader.number(*object, effectsKey("opacity"), path);
  if (!opacity) return std::nullopt;
  return StoredScreenshotBorder{*isEnabled, *color, *thickness, *opacity};
}

// MARK: watermark

QJsonObject StoredWatermarkColor::toJson() const {
  return {{effectsKey("red"), red}, {effectsKey("green"), green}, {effectsKey("blue"), blue}, {effectsKey("alpha"), alpha}};
}

std::optional<StoredWatermarkColor> StoredWatermarkColor::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                                   const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredWatermarkColor color;
  if (!reader.readNumbers(*object, path,
          {{"red", &color.red}, {"green", &color.green}, {"blue", &color.blue}, {"alpha", &color.alpha}}))
    return std::nullopt;
  return color;
}

StoredWatermark StoredWatermark::from(const AnnotationWatermarkSettings &w) {
  return {w.isEnabled,
          w.text,
          w.density,
          w.fontSize,
          w.rotationDegrees,
          w.opacity,
          {w.color.red, w.color.green, w.color.blue, w.color.alpha}};
}

AnnotationWatermarkSettings StoredWatermark::settings() const {
  return {
      isEnabled, text, density, fontSize, rotationDegrees, opacity, {color.red, color.green, color.blue, color.alpha}};
}

QJsonObject StoredWatermark::toJson() const {
  return {{effectsKey("isEnabled"), isEnabled},
          {effectsKey("text"), text},
          {effectsKey("density"), density},
          {effectsKey("fontSize"), fontSize},
          {effectsKey("rotationDegrees"), rotationDegrees},
          {effectsKey("opacity"), opacity},
          {effectsKey("color"), color.toJson()}};
}

std::optional<StoredWatermark> StoredWatermark::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                         const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredWatermark watermark;
  const auto isEnabled = reader.boolean(*object, effectsKey("isEnabled"), path);
  if (!isEnabled) return std::nullopt;
  watermark.isEnabled = *isEnabled;
  const auto text = reader.string(*object, effectsKey("text"), path);
  if (!text) return std::nullopt;
  watermark.text = *text;
  if (!reader.readNumbers(*object, path,
                               {{"density", &watermark.density},
                                {"fontSize", &watermark.fontSize},
                                {"rotationDegrees", &watermark.rotationDegrees},
                                {"opacity", &watermark.opacity}}))
    return std::nullopt;
  const auto colorValue = reader.required(*object, effectsKey("color"), path);
  if (!colorValue) return std::nullopt;
  const auto color = StoredWatermarkColor::fromJson(*colorValue, error, JsonReader::member(path, effectsKey("color")));
  if (!color) return std::nullopt;
  watermark.color = *color;
  return watermark;
}
