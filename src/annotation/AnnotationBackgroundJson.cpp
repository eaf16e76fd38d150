// The stored form of a background look and its fill, and the limits a stored
// look is held to before it becomes live.
#include "annotation/AnnotationBackgroundSettings.h"

#include "Engine/Overloaded.h"
#include "platform/Graphemes.h"
#include "platform/JsonReader.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace {

QString backgroundKey(const char *name) { return QString::fromLatin1(name); }

// The first `length` UTF-16 units, never ending inside a surrogate pair.
// The first `length` user-perceived characters: an emoji or an accented
// letter counts once and is never split.
QString cut(const QString &text, qsizetype length) {
  if (text.size() <= length) return text;
  return Graphemes::prefix(text, length);
}

double clamped(double value, double low, double high) { return std::clamp(value, low, high); }

// The limits of a style import.
constexpr qsizetype kNameLength = 100;
constexpr qsizetype kGradientColorCount = 8;
constexpr qsizetype kWatermarkTextLength = 500;

void clampSwatch(Engine::AnnotationSwatch &color) {
  color.id = cut(color.id, kNameLength);
  color.title = cut(color.title, kNameLength);
  for (double *component : {&color.red, &color.green, &color.blue, &color.alpha})
    *component = clamped(*component, 0, 1);
}

// Writes back what a value read but could not hold.
void insertUnread(QJsonObject &object, const QJsonObject &unread) {
  for (auto it = unread.begin(); it != unread.end(); ++it) object.insert(it.key(), it.value());
}

// The enumeration named by a stored string; an unknown name gives `fallback`
// and is kept in `unread` under `key`.
template <typename E>
E storedEnum(const QString &name, E fallback, const QString &key, QJsonObject &unread) {
  if (const auto value = enumFromName<E>(name)) return *value;
  unread.insert(key, name);
  return fallback;
}

// Reads an optional member with `Value::fromJson`; absent or null leaves `into` empty.
template <typename Value>
bool readOptionalValue(JsonReader &reader, const QJsonObject &object, const QString &path, const char *name,
                       std::optional<Value> &into) {
  const QString key = backgroundKey(name);
  return JsonReader::readOptional(object, key, into,
                                  [&] { return Value::fromJson(object.value(key), reader, JsonReader::member(path, key)); });
}

}  // namespace

// MARK: colour and gradient

std::optional<AnnotationBackgroundColor> AnnotationBackgroundColor::fromJson(const QJsonValue &value,
                                                                             JsonReader &reader, const QString &path) {
  auto swatch = AnnotationSwatch::fromJson(value, reader, path, Alpha::required);
  if (!swatch) return std::nullopt;
  return AnnotationBackgroundColor(std::move(*swatch));
}

QJsonObject AnnotationBackgroundGradient::toJson() const {
  QJsonArray colorArray;
  for (const AnnotationBackgroundColor &color : colors) colorArray.append(color.toJson());
  return {{backgroundKey("id"), id},
          {backgroundKey("title"), title},
          {backgroundKey("colors"), colorArray},
          {backgroundKey("startX"), startPoint.x()},
          {backgroundKey("startY"), startPoint.y()},
          {backgroundKey("endX"), endPoint.x()},
          {backgroundKey("endY"), endPoint.y()}};
}

std::optional<AnnotationBackgroundGradient> AnnotationBackgroundGradient::fromJson(const QJsonValue &value,
                                                                                   JsonReader &reader,
                                                                                   const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  AnnotationBackgroundGradient gradient;
  const auto id = reader.string(*object, backgroundKey("id"), path);
  if (!id) return std::nullopt;
  const auto title = reader.string(*object, backgroundKey("title"), path);
  if (!title) return std::nullopt;
  gradient.id = *id;
  gradient.title = *title;
  const auto colors = reader.array(*object, backgroundKey("colors"), path);
  if (!colors) return std::nullopt;
  const QString colorsPath = JsonReader::member(path, backgroundKey("colors"));
  for (qsizetype i = 0; i < colors->size(); ++i) {
    const auto color = AnnotationBackgroundColor::fromJson(colors->at(i), reader, JsonReader::element(colorsPath, i));
    if (!color) return std::nullopt;
    gradient.colors.append(*color);
  }
  double startX = 0, startY = 0, endX = 0, endY = 0;
  if (!reader.readNumbers(*object, path, {{"startX", &startX}, {"startY", &startY}, {"endX", &endX}, {"endY", &endY}}))
    return std::nullopt;
  gradient.startPoint = QPointF(startX, startY);
  gradient.endPoint = QPointF(endX, endY);
  return gradient;
}

// MARK: style

namespace {

// The case key of each fill, in the order of AnnotationBackgroundStyle::fill.
constexpr std::array<const char *, 4> kFillCaseKeys{"none", "solid", "gradient", "customWallpaper"};
static_assert(kFillCaseKeys.size() == std::variant_size_v<decltype(AnnotationBackgroundStyle::fill)>,
              "every fill needs its case key");

QJsonObject fillPayload(const AnnotationBackgroundStyle::None &) { return {}; }
QJsonObject fillPayload(const AnnotationBackgroundColor &color) { return {{backgroundKey("_0"), color.toJson()}}; }
QJsonObject fillPayload(const AnnotationBackgroundGradient &gradient) {
  return {{backgroundKey("_0"), gradient.toJson()}};
}
QJsonObject fillPayload(const AnnotationCustomWallpaper &wallpaper) {
  return {{backgroundKey("path"), wallpaper.url.toLocalFile()}};
}

std::optional<AnnotationBackgroundStyle::None> readFill(std::type_identity<AnnotationBackgroundStyle::None>,
                                                         JsonReader &, const QJsonObject &, const QString &) {
  return AnnotationBackgroundStyle::None{};
}

std::optional<AnnotationCustomWallpaper> readFill(std::type_identity<AnnotationCustomWallpaper>, JsonReader &reader,
                                                  const QJsonObject &payload, const QString &path) {
  const auto wallpaperPath = reader.string(payload, backgroundKey("path"), path);
  if (!wallpaperPath) return std::nullopt;
  return AnnotationCustomWallpaper{QUrl::fromLocalFile(*wallpaperPath)};
}

// Colours and gradients keep their value under "_0".
template <typename Fill>
  requires std::same_as<Fill, AnnotationBackgroundColor> || std::same_as<Fill, AnnotationBackgroundGradient>
std::optional<Fill> readFill(std::type_identity<Fill>, JsonReader &reader, const QJsonObject &payload,
                             const QString &path) {
  const auto inner = reader.required(payload, backgroundKey("_0"), path);
  if (!inner) return std::nullopt;
  return Fill::fromJson(*inner, reader, JsonReader::member(path, backgroundKey("_0")));
}

// The fill of the case at `index`; a fill without its readFill does not compile.
template <std::size_t I = 0>
std::optional<AnnotationBackgroundStyle> readFillAt(std::size_t index, JsonReader &reader, const QJsonObject &payload,
                                                    const QString &path) {
  using Fills = decltype(AnnotationBackgroundStyle::fill);
  if constexpr (I < std::variant_size_v<Fills>) {
    if (index != I) return readFillAt<I + 1>(index, reader, payload, path);
    auto fill = readFill(std::type_identity<std::variant_alternative_t<I, Fills>>{}, reader, payload, path);
    if (!fill) return std::nullopt;
    return AnnotationBackgroundStyle{Fills{std::in_place_index<I>, std::move(*fill)}};
  } else {
    return std::nullopt;
  }
}

}  // namespace

QJsonObject AnnotationBackgroundStyle::toJson() const {
  return {{backgroundKey(kFillCaseKeys[fill.index()]),
           std::visit([](const auto &value) { return fillPayload(value); }, fill)}};
}

std::optional<AnnotationBackgroundStyle> AnnotationBackgroundStyle::fromJson(const QJsonValue &value,
                                                                             JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  std::size_t found = 0;
  int count = 0;
  for (std::size_t i = 0; i < kFillCaseKeys.size(); ++i) {
    if (!object->contains(backgroundKey(kFillCaseKeys[i]))) continue;
    found = i;
    ++count;
  }
  if (count != 1) {
    reader.fail(JsonDecodeError::typeMismatch, path,
                QStringLiteral("Invalid number of keys found, expected one."));
    return std::nullopt;
  }
  // The case's value must be an object, whatever the case.
  const QString caseKey = backgroundKey(kFillCaseKeys[found]);
  const auto payload = reader.object(*object, caseKey, path);
  if (!payload) return std::nullopt;
  return readFillAt(found, reader, *payload, JsonReader::member(path, caseKey));
}

AnnotationBackgroundStyle AnnotationBackgroundStyle::clampedToImportRanges() const {
  AnnotationBackgroundStyle result = *this;
  std::visit(Engine::Overloaded{[](AnnotationBackgroundColor &color) { clampSwatch(color); },
                                [](AnnotationBackgroundGradient &gradient) {
                                  gradient.id = cut(gradient.id, kNameLength);
                                  gradient.title = cut(gradient.title, kNameLength);
                                  gradient.colors = gradient.colors.mid(0, kGradientColorCount);
                                  for (AnnotationBackgroundColor &color : gradient.colors) clampSwatch(color);
                                  gradient.startPoint = QPointF(clamped(gradient.startPoint.x(), 0, 1),
                                                                clamped(gradient.startPoint.y(), 0, 1));
                                  gradient.endPoint = QPointF(clamped(gradient.endPoint.x(), 0, 1),
                                                              clamped(gradient.endPoint.y(), 0, 1));
                                },
                                [](Engine::OneOf<AnnotationBackgroundStyle::None, AnnotationCustomWallpaper> auto &) {}},
             result.fill);
  return result;
}

// MARK: background

AnnotationBackgroundSettings AnnotationBackgroundSettings::clampedToImportRanges() const {
  AnnotationBackgroundSettings result = *this;
  result.style = style.clampedToImportRanges();
  result.padding = clamped(padding, 0.04, 0.45);
  result.cornerRadius = clamped(cornerRadius, 0, 0.12);
  result.shadow = clamped(shadow, 0, 1);
  AnnotationCameraSettings &c = result.camera;
  c.panX = clamped(c.panX, -0.5, 0.5);
  c.panY = clamped(c.panY, -0.5, 0.5);
  c.tiltXDegrees = clamped(c.tiltXDegrees, -45, 45);
  c.tiltYDegrees = clamped(c.tiltYDegrees, -45, 45);
  c.rotationXDegrees = clamped(c.rotationXDegrees, -60, 60);
  c.rotationYDegrees = clamped(c.rotationYDegrees, -60, 60);
  c.rollDegrees = clamped(c.rollDegrees, -45, 45);
  c.fieldOfViewDegrees = clamped(c.fieldOfViewDegrees, 18, 80);
  c.zoom = clamped(c.zoom, 0.4, 2.5);
  AnnotationProgressiveBlurSettings &b = result.progressiveBlur;
  b.strength = clamped(b.strength, 0, 40);
  b.falloff = clamped(b.falloff, 0, 1);
  b.focusSize = clamped(b.focusSize, 0, 1);
  b.focusPosition = QPointF(clamped(b.focusPosition.x(), 0, 1), clamped(b.focusPosition.y(), 0, 1));
  b.directionDegrees = clamped(b.directionDegrees, 0, 180);
  clampSwatch(result.border.color);
  result.border.thickness = clamped(result.border.thickness, 0.002, 0.08);
  result.border.opacity = clamped(result.border.opacity, 0, 1);
  AnnotationWatermarkSettings &w = result.watermark;
  w.text = cut(w.text, kWatermarkTextLength);
  w.density = clamped(w.density, 2, 10);
  w.fontSize = clamped(w.fontSize, 8, 160);
  w.rotationDegrees = clamped(w.rotationDegrees, -90, 90);
  w.opacity = clamped(w.opacity, 0, 0.75);
  for (double *component : {&w.color.red, &w.color.green, &w.color.blue, &w.color.alpha})
    *component = clamped(*component, 0, 1);
  return result;
}

AnnotationBackgroundSettings AnnotationBackgroundSettings::live() const {
  // Whatever was stored, the live look keeps to the ranges the inspector
  // offers: a damaged or hand-made style cannot ask for a giant canvas.
  AnnotationBackgroundSettings result = clampedToImportRanges();
  result.unread = {};
  result.progressiveBlur.unread = {};
  return result;
}

QJsonObject AnnotationBackgroundSettings::toJson() const {
  QJsonObject object{{backgroundKey("style"), style.toJson()},
                     {backgroundKey("padding"), padding},
                     {backgroundKey("cornerRadius"), cornerRadius},
                     {backgroundKey("shadow"), shadow},
                     {backgroundKey("shadowStyle"), enumName(shadowStyle)},
                     {backgroundKey("aspectRatio"), enumName(aspectRatio)},
                     {backgroundKey("alignment"), enumName(alignment)},
                     {backgroundKey("camera"), camera.toJson()},
                     {backgroundKey("progressiveBlur"), progressiveBlur.toJson()},
                     {backgroundKey("border"), border.toJson()},
                     {backgroundKey("watermark"), watermark.toJson()}};
  if (customWallpaper) object.insert(backgroundKey("customWallpaperPath"), customWallpaper->url.toLocalFile());
  insertUnread(object, unread);
  return object;
}

std::optional<AnnotationBackgroundSettings> AnnotationBackgroundSettings::fromJson(const QJsonValue &value,
                                                                                   JsonReader &reader,
                                                                                   const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  AnnotationBackgroundSettings background;
  const auto styleValue = reader.required(*object, backgroundKey("style"), path);
  if (!styleValue) return std::nullopt;
  const auto style = AnnotationBackgroundStyle::fromJson(*styleValue, reader, JsonReader::member(path, backgroundKey("style")));
  if (!style) return std::nullopt;
  background.style = *style;
  if (!reader.readNumbers(*object, path,
                          {{"padding", &background.padding},
                           {"cornerRadius", &background.cornerRadius},
                           {"shadow", &background.shadow}}))
    return std::nullopt;
  const auto aspectRatio = reader.string(*object, backgroundKey("aspectRatio"), path);
  if (!aspectRatio) return std::nullopt;
  const auto alignment = reader.string(*object, backgroundKey("alignment"), path);
  if (!alignment) return std::nullopt;
  background.aspectRatio = storedEnum(*aspectRatio, AnnotationBackgroundAspectRatio::automatic,
                                      backgroundKey("aspectRatio"), background.unread);
  background.alignment =
      storedEnum(*alignment, AnnotationBackgroundAlignment::center, backgroundKey("alignment"), background.unread);

  std::optional<QString> shadowStyle, wallpaperPath;
  std::optional<AnnotationCameraSettings> camera;
  std::optional<AnnotationProgressiveBlurSettings> blur;
  std::optional<AnnotationScreenshotBorderSettings> border;
  std::optional<AnnotationWatermarkSettings> watermark;
  const auto optionalString = [&](const char *name, std::optional<QString> &into) {
    return JsonReader::readOptional(*object, backgroundKey(name), into,
                                    [&] { return reader.string(*object, backgroundKey(name), path); });
  };
  const bool optionalsRead = optionalString("shadowStyle", shadowStyle) &&
                             optionalString("customWallpaperPath", wallpaperPath) &&
                             readOptionalValue(reader, *object, path, "camera", camera) &&
                             readOptionalValue(reader, *object, path, "progressiveBlur", blur) &&
                             readOptionalValue(reader, *object, path, "border", border) &&
                             readOptionalValue(reader, *object, path, "watermark", watermark);
  if (!optionalsRead) return std::nullopt;
  if (shadowStyle)
    background.shadowStyle =
        storedEnum(*shadowStyle, AnnotationShadowStyle::soft, backgroundKey("shadowStyle"), background.unread);
  if (wallpaperPath) background.customWallpaper = AnnotationCustomWallpaper{QUrl::fromLocalFile(*wallpaperPath)};
  if (camera) background.camera = std::move(*camera);
  if (blur) background.progressiveBlur = std::move(*blur);
  if (border) background.border = std::move(*border);
  if (watermark) background.watermark = std::move(*watermark);
  return background;
}

Result<AnnotationBackgroundSettings> AnnotationBackgroundSettings::fromJson(const QJsonValue &value) {
  JsonReader reader;
  return reader.result(fromJson(value, reader, {}));
}
