#include "RecordingStudioStyle.h"

#include "platform/JsonReader.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace {

QString styleKey(const char *name) { return QString::fromLatin1(name); }

bool isLeading(RecordingCameraLayout::Corner corner) {
  return corner == RecordingCameraLayout::Corner::topLeading || corner == RecordingCameraLayout::Corner::bottomLeading;
}

double boundedStyleValue(double value, double low, double high) { return std::clamp(value, low, high); }

bool isTop(RecordingCameraLayout::Corner corner) {
  return corner == RecordingCameraLayout::Corner::topLeading || corner == RecordingCameraLayout::Corner::topTrailing;
}

}  // namespace

AnnotationBackgroundStyle RecordingStudioStyle::defaultBackground() {
  const auto &gradients = AnnotationBackgroundGradient::presets();
  if (gradients.isEmpty()) return AnnotationBackgroundStyle::none();
  return AnnotationBackgroundStyle::gradient(gradients.front());
}

bool RecordingStudioStyle::hasMissingCustomWallpaper() const {
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&background.fill);
  return wallpaper && !QFileInfo::exists(wallpaper->url.toLocalFile());
}

QJsonObject RecordingStudioStyle::toJson() const {
  QJsonObject object{{styleKey("background"), background.toJson()},
                     {styleKey("padding"), padding},
                     {styleKey("cornerRadius"), cornerRadius},
                     {styleKey("shadow"), shadow},
                     {styleKey("cursorScale"), cursorScale},
                     {styleKey("cameraIsVisible"), camera.isVisible},
                     {styleKey("cameraCenterX"), isLeading(camera.layout.corner) ? 0.15 : 0.85},
                     {styleKey("cameraCenterY"), isTop(camera.layout.corner) ? 0.15 : 0.85},
                     {styleKey("cameraSize"), camera.layout.size},
                     {styleKey("cameraRoundness"), camera.roundness},
                     {styleKey("cameraLayout"), camera.layout.toJson()}};
  if (hidesCursor) object.insert(styleKey("hidesCursor"), true);
  if (!camera.shrinksDuringZoom) object.insert(styleKey("cameraShrinksDuringZoom"), false);
  if (camera.zoomShrinkAmount != 0.1) object.insert(styleKey("cameraZoomShrinkAmount"), camera.zoomShrinkAmount);
  if (camera.beauty.faceLight > 0) object.insert(styleKey("cameraFaceLight"), camera.beauty.faceLight);
  if (camera.beauty.skinSmoothing > 0) object.insert(styleKey("cameraSkinSmoothing"), camera.beauty.skinSmoothing);
  return object;
}

std::optional<RecordingStudioStyle> RecordingStudioStyle::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                   const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto backgroundValue = reader.required(*object, styleKey("background"), path);
  if (!backgroundValue) return std::nullopt;
  const auto storedBackground =
      AnnotationBackgroundStyle::fromJson(*backgroundValue, reader, JsonReader::member(path, styleKey("background")));
  if (!storedBackground) return std::nullopt;
  double storedPadding = 0;
  double storedCornerRadius = 0;
  double storedShadow = 0;
  if (!reader.readNumbers(*object, path,
                          {{"padding", &storedPadding},
                           {"cornerRadius", &storedCornerRadius},
                           {"shadow", &storedShadow}}))
    return std::nullopt;
  const auto visible = reader.boolean(*object, styleKey("cameraIsVisible"), path);
  if (!visible) return std::nullopt;
  double centerX = 0.85;
  double centerY = 0.85;
  double size = 0.26;
  double roundness = 0.25;
  if (!reader.readNumbers(*object, path,
                          {{"cameraCenterX", &centerX}, {"cameraCenterY", &centerY},
                           {"cameraSize", &size}, {"cameraRoundness", &roundness}}))
    return std::nullopt;
  std::optional<double> storedCursorScale;
  std::optional<bool> storedHidesCursor;
  std::optional<RecordingCameraLayout> layout;
  std::optional<bool> shrinks;
  std::optional<double> shrinkAmount;
  std::optional<double> faceLight;
  std::optional<double> skinSmoothing;
  auto number = [&](const char *key, std::optional<double> &into) {
    return JsonReader::readOptional(*object, styleKey(key), into,
                                    [&] { return reader.number(*object, styleKey(key), path); });
  };
  auto flag = [&](const char *key, std::optional<bool> &into) {
    return JsonReader::readOptional(*object, styleKey(key), into,
                                    [&] { return reader.boolean(*object, styleKey(key), path); });
  };
  const bool ok = number("cursorScale", storedCursorScale) && flag("hidesCursor", storedHidesCursor) &&
                  JsonReader::readOptional(*object, styleKey("cameraLayout"), layout,
                                           [&] {
                                             return RecordingCameraLayout::fromJson(
                                                 object->value(styleKey("cameraLayout")), reader,
                                                 JsonReader::member(path, styleKey("cameraLayout")));
                                           }) &&
                  flag("cameraShrinksDuringZoom", shrinks) && number("cameraZoomShrinkAmount", shrinkAmount) &&
                  number("cameraFaceLight", faceLight) && number("cameraSkinSmoothing", skinSmoothing);
  if (!ok) return std::nullopt;

  RecordingStudioStyle style;
  // Held to the inspector's ranges: a damaged or hand-made style cannot ask
  // for a card drawn off the canvas or a pointer larger than the frame.
  style.background = storedBackground->clampedToImportRanges();
  style.padding = boundedStyleValue(storedPadding, 0, 0.18);
  style.cornerRadius = boundedStyleValue(storedCornerRadius, 0, 0.08);
  style.shadow = boundedStyleValue(storedShadow, 0, 1);
  style.cursorScale = boundedStyleValue(storedCursorScale.value_or(1.7), 1, 4);
  style.hidesCursor = storedHidesCursor.value_or(false);
  RecordingCameraBubbleSettings &camera = style.camera;
  camera.isVisible = *visible;
  if (layout) {
    camera.layout = *layout;
    camera.roundness = boundedStyleValue(roundness, 0, 0.5);
  } else {
    // The older form stored a round bubble as roundness 0.5.
    camera.roundness = roundness >= 0.49 ? 0.25 : boundedStyleValue(roundness, 0, 0.5);
    camera.layout = RecordingCameraLayout::migrated({centerX, centerY}, size, roundness);
  }
  camera.shrinksDuringZoom = shrinks.value_or(true);
  camera.zoomShrinkAmount = shrinkAmount ? std::min(std::max(*shrinkAmount, 0.05), 0.4) : 0.1;
  auto unit = [](std::optional<double> stored) {
    const double v = stored.value_or(0);
    return v > 0 ? std::min(v, 1.0) : 0.0;
  };
  camera.beauty = {unit(faceLight), unit(skinSmoothing)};
  return style;
}

namespace RecordingStudioDefaults {

AnnotationBackgroundStyle background(const UserDefaults &defaults) {
  if (const auto data = defaults.data(QString::fromLatin1(kLastUsedBackgroundKey))) {
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    JsonReader reader;
    if (const auto stored = AnnotationBackgroundStyle::fromJson(document.object(), reader, {}); stored && document.isObject())
      return stored->clampedToImportRanges();
  }
  return RecordingStudioStyle::defaultBackground();
}

void setBackground(UserDefaults &defaults, const AnnotationBackgroundStyle &background) {
  const QJsonObject json = background.toJson();
  defaults.setData(QString::fromLatin1(kLastUsedBackgroundKey), QJsonDocument(json).toJson(QJsonDocument::Compact));
}

}  // namespace RecordingStudioDefaults
