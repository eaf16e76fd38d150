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

StoredRecordingStudioStyle StoredRecordingStudioStyle::from(const RecordingStudioStyle &style) {
  StoredRecordingStudioStyle stored;
  stored.background = style.background;
  stored.padding = style.padding;
  stored.cornerRadius = style.cornerRadius;
  stored.shadow = style.shadow;
  stored.cursorScale = style.cursorScale;
  if (style.hidesCursor) stored.hidesCursor = true;
  const RecordingCameraBubbleSettings &camera = style.camera;
  stored.cameraIsVisible = camera.isVisible;
  stored.cameraCenterX = isLeading(camera.layout.corner) ? 0.15 : 0.85;
  stored.cameraCenterY = isTop(camera.layout.corner) ? 0.15 : 0.85;
  stored.cameraSize = camera.layout.size;
  stored.cameraRoundness = camera.roundness;
  stored.cameraLayout = camera.layout;
  if (!camera.shrinksDuringZoom) stored.cameraShrinksDuringZoom = false;
  if (camera.zoomShrinkAmount != 0.1) stored.cameraZoomShrinkAmount = camera.zoomShrinkAmount;
  if (camera.beauty.faceLight > 0) stored.cameraFaceLight = camera.beauty.faceLight;
  if (camera.beauty.skinSmoothing > 0) stored.cameraSkinSmoothing = camera.beauty.skinSmoothing;
  return stored;
}

RecordingStudioStyle StoredRecordingStudioStyle::value() const {
  RecordingStudioStyle style;
  // Held to the inspector's ranges: a damaged or hand-made style cannot ask
  // for a card drawn off the canvas or a pointer larger than the frame.
  style.background = background.clampedToImportRanges();
  style.padding = boundedStyleValue(padding, 0, 0.18);
  style.cornerRadius = boundedStyleValue(cornerRadius, 0, 0.08);
  style.shadow = boundedStyleValue(shadow, 0, 1);
  style.cursorScale = boundedStyleValue(cursorScale.value_or(1.7), 1, 4);
  style.hidesCursor = hidesCursor.value_or(false);
  RecordingCameraBubbleSettings &camera = style.camera;
  camera.isVisible = cameraIsVisible;
  if (cameraLayout) {
    camera.layout = *cameraLayout;
    camera.roundness = boundedStyleValue(cameraRoundness, 0, 0.5);
  } else {
    // The older form stored a round bubble as roundness 0.5.
    camera.roundness = cameraRoundness >= 0.49 ? 0.25 : boundedStyleValue(cameraRoundness, 0, 0.5);
    camera.layout = RecordingCameraLayout::migrated({cameraCenterX, cameraCenterY}, cameraSize, cameraRoundness);
  }
  camera.shrinksDuringZoom = cameraShrinksDuringZoom.value_or(true);
  camera.zoomShrinkAmount =
      cameraZoomShrinkAmount ? std::min(std::max(*cameraZoomShrinkAmount, 0.05), 0.4) : 0.1;
  auto unit = [](std::optional<double> stored) {
    const double v = stored.value_or(0);
    return v > 0 ? std::min(v, 1.0) : 0.0;
  };
  camera.beauty = {unit(cameraFaceLight), unit(cameraSkinSmoothing)};
  return style;
}

QJsonObject StoredRecordingStudioStyle::toJson() const {
  QJsonObject object{{styleKey("background"), background.toJson()},
                     {styleKey("padding"), padding},
                     {styleKey("cornerRadius"), cornerRadius},
                     {styleKey("shadow"), shadow},
                     {styleKey("cameraIsVisible"), cameraIsVisible},
                     {styleKey("cameraCenterX"), cameraCenterX},
                     {styleKey("cameraCenterY"), cameraCenterY},
                     {styleKey("cameraSize"), cameraSize},
                     {styleKey("cameraRoundness"), cameraRoundness}};
  if (cursorScale) object.insert(styleKey("cursorScale"), *cursorScale);
  if (hidesCursor) object.insert(styleKey("hidesCursor"), *hidesCursor);
  if (cameraLayout) object.insert(styleKey("cameraLayout"), cameraLayout->toJson());
  if (cameraShrinksDuringZoom) object.insert(styleKey("cameraShrinksDuringZoom"), *cameraShrinksDuringZoom);
  if (cameraZoomShrinkAmount) object.insert(styleKey("cameraZoomShrinkAmount"), *cameraZoomShrinkAmount);
  if (cameraFaceLight) object.insert(styleKey("cameraFaceLight"), *cameraFaceLight);
  if (cameraSkinSmoothing) object.insert(styleKey("cameraSkinSmoothing"), *cameraSkinSmoothing);
  return object;
}

std::optional<StoredRecordingStudioStyle> StoredRecordingStudioStyle::fromJson(const QJsonValue &value,
                                                                               JsonReader &reader,
                                                                               const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredRecordingStudioStyle stored;
  const auto backgroundValue = reader.required(*object, styleKey("background"), path);
  if (!backgroundValue) return std::nullopt;
  const auto background =
      AnnotationBackgroundStyle::fromJson(*backgroundValue, reader, JsonReader::member(path, styleKey("background")));
  if (!background) return std::nullopt;
  stored.background = *background;
  if (!reader.readNumbers(*object, path,
                          {{"padding", &stored.padding}, {"cornerRadius", &stored.cornerRadius},
                           {"shadow", &stored.shadow}}))
    return std::nullopt;
  const auto visible = reader.boolean(*object, styleKey("cameraIsVisible"), path);
  if (!visible) return std::nullopt;
  stored.cameraIsVisible = *visible;
  if (!reader.readNumbers(*object, path,
                          {{"cameraCenterX", &stored.cameraCenterX}, {"cameraCenterY", &stored.cameraCenterY},
                           {"cameraSize", &stored.cameraSize}, {"cameraRoundness", &stored.cameraRoundness}}))
    return std::nullopt;
  auto number = [&](const char *key, std::optional<double> &into) {
    return JsonReader::readOptional(*object, styleKey(key), into,
                                    [&] { return reader.number(*object, styleKey(key), path); });
  };
  auto flag = [&](const char *key, std::optional<bool> &into) {
    return JsonReader::readOptional(*object, styleKey(key), into,
                                    [&] { return reader.boolean(*object, styleKey(key), path); });
  };
  const bool ok = number("cursorScale", stored.cursorScale) && flag("hidesCursor", stored.hidesCursor) &&
                  JsonReader::readOptional(*object, styleKey("cameraLayout"), stored.cameraLayout,
                                           [&] {
                                             return RecordingCameraLayout::fromJson(
                                                 object->value(styleKey("cameraLayout")), reader,
                                                 JsonReader::member(path, styleKey("cameraLayout")));
                                           }) &&
                  flag("cameraShrinksDuringZoom", stored.cameraShrinksDuringZoom) &&
                  number("cameraZoomShrinkAmount", stored.cameraZoomShrinkAmount) &&
                  number("cameraFaceLight", stored.cameraFaceLight) &&
                  number("cameraSkinSmoothing", stored.cameraSkinSmoothing);
  if (!ok) return std::nullopt;
  return stored;
}

namespace RecordingStudioDefaults {

AnnotationBackgroundStyle background() {
  if (const auto data = UserDefaults::standard().data(QString::fromLatin1(kLastUsedBackgroundKey))) {
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    JsonReader reader;
    if (const auto stored = AnnotationBackgroundStyle::fromJson(document.object(), reader, {}); stored && document.isObject())
      return stored->clampedToImportRanges();
  }
  return RecordingStudioStyle::defaultBackground();
}

void setBackground(const AnnotationBackgroundStyle &background) {
  const QJsonObject json = background.toJson();
  UserDefaults::standard().setData(QString::fromLatin1(kLastUsedBackgroundKey),
                                   QJsonDocument(json).toJson(QJsonDocument::Compact));
}

}  // namespace RecordingStudioDefaults
