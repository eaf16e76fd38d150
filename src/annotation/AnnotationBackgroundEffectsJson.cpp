// The stored form of the effects of a background look: camera, progressive
// blur, border and watermark.
#include "annotation/AnnotationBackgroundSettings.h"

#include "platform/JsonReader.h"

namespace {
QString effectsKey(const char *name) { return QString::fromLatin1(name); }
}  // namespace

// MARK: camera

QJsonObject AnnotationCameraSettings::toJson() const {
  return {{effectsKey("panX"), panX},
          {effectsKey("panY"), panY},
          {effectsKey("tiltXDegrees"), tiltXDegrees},
          {effectsKey("tiltYDegrees"), tiltYDegrees},
          {effectsKey("rotationXDegrees"), rotationXDegrees},
          {effectsKey("rotationYDegrees"), rotationYDegrees},
          {effectsKey("rollDegrees"), rollDegrees},
          {effectsKey("fieldOfViewDegrees"), fieldOfViewDegrees},
          {effectsKey("zoom"), zoom},
          {effectsKey("projectionVersion"), projectionVersion}};
}

std::optional<AnnotationCameraSettings> AnnotationCameraSettings::fromJson(const QJsonValue &value,
                                                                           JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  AnnotationCameraSettings camera;
  std::optional<qint64> projectionVersion;
  if (!JsonReader::readOptional(*object, effectsKey("projectionVersion"), projectionVersion,
                                [&] { return reader.integer(*object, effectsKey("projectionVersion"), path); }))
    return std::nullopt;
  // Documents without the key predate the current projection.
  camera.projectionVersion = projectionVersion.value_or(1);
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

QJsonObject AnnotationProgressiveBlurSettings::toJson() const {
  QJsonObject object{{effectsKey("isEnabled"), isEnabled},
                     {effectsKey("edgeMode"), enumName(edgeMode)},
                     {effectsKey("mode"), enumName(mode)},
                     {effectsKey("strength"), strength},
                     {effectsKey("falloff"), falloff},
                     {effectsKey("focusSize"), focusSize},
                     {effectsKey("focusX"), focusPosition.x()},
                     {effectsKey("focusY"), focusPosition.y()},
                     {effectsKey("directionDegrees"), directionDegrees},
                     {effectsKey("isBokehEnabled"), false}};
  for (auto it = unread.begin(); it != unread.end(); ++it) object.insert(it.key(), it.value());
  return object;
}

std::optional<AnnotationProgressiveBlurSettings> AnnotationProgressiveBlurSettings::fromJson(const QJsonValue &value,
                                                                                             JsonReader &reader,
                                                                                             const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  AnnotationProgressiveBlurSettings blur;
  const auto isEnabled = reader.boolean(*object, effectsKey("isEnabled"), path);
  if (!isEnabled) return std::nullopt;
  blur.isEnabled = *isEnabled;
  std::optional<QString> edgeMode;
  if (!JsonReader::readOptional(*object, effectsKey("edgeMode"), edgeMode,
                                [&] { return reader.string(*object, effectsKey("edgeMode"), path); }))
    return std::nullopt;
  const auto mode = reader.string(*object, effectsKey("mode"), path);
  if (!mode) return std::nullopt;
  double focusX = 0.5, focusY = 0.5;
  if (!reader.readNumbers(*object, path,
                          {{"strength", &blur.strength},
                           {"falloff", &blur.falloff},
                           {"focusX", &focusX},
                           {"focusY", &focusY},
                           {"directionDegrees", &blur.directionDegrees}}))
    return std::nullopt;
  std::optional<double> focusSize;
  if (!JsonReader::readOptional(*object, effectsKey("focusSize"), focusSize,
                                [&] { return reader.number(*object, effectsKey("focusSize"), path); }))
    return std::nullopt;
  std::optional<bool> isBokehEnabled;
  if (!JsonReader::readOptional(*object, effectsKey("isBokehEnabled"), isBokehEnabled,
                                [&] { return reader.boolean(*object, effectsKey("isBokehEnabled"), path); }))
    return std::nullopt;

  const auto storedEdge = edgeMode ? enumFromName<AnnotationProgressiveBlurEdgeMode>(*edgeMode) : std::nullopt;
  if (edgeMode && !storedEdge) blur.unread.insert(effectsKey("edgeMode"), *edgeMode);
  blur.edgeMode = storedEdge.value_or(blur.isEnabled ? AnnotationProgressiveBlurEdgeMode::clipped
                                                     : AnnotationProgressiveBlurEdgeMode::bleed);
  const auto storedMode = enumFromName<AnnotationProgressiveBlurMode>(*mode);
  if (!storedMode) blur.unread.insert(effectsKey("mode"), *mode);
  blur.mode = storedMode.value_or(AnnotationProgressiveBlurMode::radial);
  blur.focusSize = focusSize.value_or(0.45);
  blur.focusPosition = QPointF(focusX, focusY);
  if (isBokehEnabled.value_or(false)) blur.unread.insert(effectsKey("isBokehEnabled"), true);
  return blur;
}

// MARK: border

QJsonObject AnnotationScreenshotBorderSettings::toJson() const {
  return {{effectsKey("isEnabled"), isEnabled},
          {effectsKey("color"), color.toJson()},
          {effectsKey("thickness"), thickness},
          {effectsKey("opacity"), opacity}};
}

std::optional<AnnotationScreenshotBorderSettings> AnnotationScreenshotBorderSettings::fromJson(const QJsonValue &value,
                                                                                               JsonReader &reader,
                                                                                               const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto isEnabled = reader.boolean(*object, effectsKey("isEnabled"), path);
  if (!isEnabled) return std::nullopt;
  const auto colorValue = reader.required(*object, effectsKey("color"), path);
  if (!colorValue) return std::nullopt;
  const auto color = Engine::AnnotationSwatch::fromJson(*colorValue, reader, JsonReader::member(path, effectsKey("color")),
                                                        Engine::AnnotationSwatch::Alpha::required);
  if (!color) return std::nullopt;
  const auto thickness = reader.number(*object, effectsKey("thickness"), path);
  if (!thickness) return std::nullopt;
  const auto opacity = reader.number(*object, effectsKey("opacity"), path);
  if (!opacity) return std::nullopt;
  return AnnotationScreenshotBorderSettings{*isEnabled, *color, *thickness, *opacity};
}

// MARK: watermark

QJsonObject AnnotationWatermarkSettings::toJson() const {
  return {{effectsKey("isEnabled"), isEnabled},
          {effectsKey("text"), text},
          {effectsKey("density"), density},
          {effectsKey("fontSize"), fontSize},
          {effectsKey("rotationDegrees"), rotationDegrees},
          {effectsKey("opacity"), opacity},
          {effectsKey("color"), color.toJson()}};
}

std::optional<AnnotationWatermarkSettings> AnnotationWatermarkSettings::fromJson(const QJsonValue &value,
                                                                                 JsonReader &reader,
                                                                                 const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  AnnotationWatermarkSettings watermark;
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
  const auto color = SrgbColor::fromJson(*colorValue, reader, JsonReader::member(path, effectsKey("color")));
  if (!color) return std::nullopt;
  watermark.color = *color;
  return watermark;
}
