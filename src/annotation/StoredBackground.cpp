#include "StoredBackground.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "Engine/Overloaded.h"
#include "platform/JsonReader.h"

#include <QJsonArray>

#include <algorithm>
#include <array>


namespace {

QString backgroundKey(const char *name) { return QString::fromLatin1(name); }

// The first `length` UTF-16 units, never ending inside a surrogate pair.
QString cut(const QString &text, qsizetype length) {
  if (text.size() <= length) return text;
  QString result = text.left(length);
  if (!result.isEmpty() && result.back().isHighSurrogate()) result.chop(1);
  return result;
}

double clamped(double value, double low, double high) { return std::clamp(value, low, high); }

// The limits of a style import.
constexpr qsizetype kNameLength = 100;
constexpr qsizetype kGradientColorCount = 8;
constexpr qsizetype kWatermarkTextLength = 500;

StoredColor clampedColor(StoredColor color) {
  color.id = cut(color.id, kNameLength);
  color.title = cut(color.title, kNameLength);
  for (double *component : {&color.red, &color.green, &color.blue, &color.alpha})
    *component = clamped(*component, 0, 1);
  return color;
}

}  // namespace

// MARK: colour and gradient

StoredColor StoredColor::from(const AnnotationBackgroundColor &c) {
  return {c.id, c.title, c.red, c.green, c.blue, c.alpha};
}

AnnotationBackgroundColor StoredColor::backgroundColor() const { return {id, title, red, green, blue, alpha}; }

QJsonObject StoredColor::toJson() const {
  return {{backgroundKey("id"), id},       {backgroundKey("title"), title}, {backgroundKey("red"), red},
          {backgroundKey("green"), green}, {backgroundKey("blue"), blue},   {backgroundKey("alpha"), alpha}};
}

std::optional<StoredColor> StoredColor::fromJson(const QJsonValue &value, JsonDecodeError *error, const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredColor color;
  const auto id = reader.string(*object, backgroundKey("id"), path);
  if (!id) return std::nullopt;
  const auto title = reader.string(*object, backgroundKey("title"), path);
  if (!title) return std::nullopt;
  color.id = *id;
  color.title = *title;
  if (!reader.readNumbers(*object, path,
          {{"red", &color.red}, {"green", &color.green}, {"blue", &color.blue}, {"alpha", &color.alpha}}))
    return std::nullopt;
  return color;
}

StoredGradient StoredGradient::from(const AnnotationBackgroundGradient &g) {
  StoredGradient stored{g.id, g.title, {}, g.startPoint.x(), g.startPoint.y(), g.endPoint.x(), g.endPoint.y()};
  for (const AnnotationBackgroundColor &color : g.colors) stored.colors.append(StoredColor::from(color));
  return stored;
}

AnnotationBackgroundGradient StoredGradient::backgroundGradient() const {
  AnnotationBackgroundGradient gradient{id, title, {}, QPointF(startX, startY), QPointF(endX, endY)};
  for (const StoredColor &color : colors) gradient.colors.append(color.backgroundColor());
  return gradient;
}

QJsonObject StoredGradient::toJson() const {
  QJsonArray colorArray;
  for (const StoredColor &color : colors) colorArray.append(color.toJson());
  return {{backgroundKey("id"), id},         {backgroundKey("title"), title}, {backgroundKey("colors"), colorArray}, {backgroundKey("startX"), startX},
          {backgroundKey("startY"), startY}, {backgroundKey("endX"), endX},   {backgroundKey("endY"), endY}};
}

std::optional<StoredGradient> StoredGradient::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                       const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredGradient gradient;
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
    const auto color = StoredColor::fromJson(colors->at(i), error, JsonReader::element(colorsPath, i));
    if (!color) return std::nullopt;
    gradient.colors.append(*color);
  }
  if (!reader.readNumbers(*object, path,
                               {{"startX", &gradient.startX},
                                {"startY", &gradient.startY},
                                {"endX", &gradient.endX},
                                {"endY", &gradient.endY}}))
    return std::nullopt;
  return gradient;
}

// MARK: style

namespace {

// The case key of each fill, in the order of StoredBackgroundStyle::fill.
constexpr std::array<const char *, 4> kFillCaseKeys{"none", "solid", "gradient", "customWallpaper"};
static_assert(kFillCaseKeys.size() == std::variant_size_v<decltype(StoredBackgroundStyle::fill)>,
              "every fill needs its case key");

QJsonObject fillPayload(const StoredBackgroundStyle::None &) { return {}; }
QJsonObject fillPayload(const StoredColor &color) { return {{backgroundKey("_0"), color.toJson()}}; }
QJsonObject fillPayload(const StoredGradient &gradient) { return {{backgroundKey("_0"), gradient.toJson()}}; }
QJsonObject fillPayload(const StoredBackgroundStyle::CustomWallpaper &wallpaper) {
  return {{backgroundKey("path"), wallpaper.path}};
}

std::optional<StoredBackgroundStyle::None> readFill(std::type_identity<StoredBackgroundStyle::None>, JsonReader &,
                                                     const QJsonObject &, const QString &, JsonDecodeError *) {
  return StoredBackgroundStyle::None{};
}

std::optional<StoredBackgroundStyle::CustomWallpaper> readFill(
    std::type_identity<StoredBackgroundStyle::CustomWallpaper>, JsonReader &reader, const QJsonObject &payload,
    const QString &path, JsonDecodeError *) {
  const auto wallpaperPath = reader.string(payload, backgroundKey("path"), path);
  if (!wallpaperPath) return std::nullopt;
  return StoredBackgroundStyle::CustomWallpaper{*wallpaperPath};
}

// Colours and gradients keep their value under "_0".
template <typename Fill>
  requires std::same_as<Fill, StoredColor> || std::same_as<Fill, StoredGradient>
std::optional<Fill> readFill(std::type_identity<Fill>, JsonReader &reader, const QJsonObject &payload,
                             const QString &path, JsonDecodeError *error) {
  const auto inner = reader.required(payload, backgroundKey("_0"), path);
  if (!inner) return std::nullopt;
  return Fill::fromJson(*inner, error, JsonReader::member(path, backgroundKey("_0")));
}

// The fill of the case at `index`; a fill without its readFill does not compile.
template <std::size_t I = 0>
std::optional<StoredBackgroundStyle> readFillAt(std::size_t index, JsonReader &reader, const QJsonObject &payload,
                                                const QString &path, JsonDecodeError *error) {
  using Fills = decltype(StoredBackgroundStyle::fill);
  if constexpr (I < std::variant_size_v<Fills>) {
    if (index != I) return readFillAt<I + 1>(index, reader, payload, path, error);
    auto fill = readFill(std::type_identity<std::variant_alternative_t<I, Fills>>{}, reader, payload, path, error);
    if (!fill) return std::nullopt;
    return StoredBackgroundStyle{Fills{std::in_place_index<I>, std::move(*fill)}};
  } else {
    return std::nullopt;
  }
}

}  // namespace

QJsonObject StoredBackgroundStyle::toJson() const {
  return {{backgroundKey(kFillCaseKeys[fill.index()]),
           std::visit([](const auto &value) { return fillPayload(value); }, fill)}};
}

std::optional<StoredBackgroundStyle> StoredBackgroundStyle::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                                     const QString &path) {
  JsonReader reader(error);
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
    reader.fail(JsonDecodeError::Kind::typeMismatch, path,
                QStringLiteral("Invalid number of keys found, expected one."));
    return std::nullopt;
  }
  // The case's value must be an object, whatever the case.
  const QString caseKey = backgroundKey(kFillCaseKeys[found]);
  const auto payload = reader.object(*object, caseKey, path);
  if (!payload) return std::nullopt;
  return readFillAt(found, reader, *payload, JsonReader::member(path, caseKey), error);
}

StoredBackgroundStyle StoredBackgroundStyle::from(const AnnotationBackgroundStyle &live) {
  struct Visitor {
    StoredBackgroundStyle operator()(const AnnotationBackgroundStyle::None &) const { return {}; }
    StoredBackgroundStyle operator()(const AnnotationBackgroundColor &color) const {
      return {StoredColor::from(color)};
    }
    StoredBackgroundStyle operator()(const AnnotationBackgroundGradient &gradient) const {
      return {StoredGradient::from(gradient)};
    }
    StoredBackgroundStyle operator()(const AnnotationCustomWallpaper &wallpaper) const {
      return {StoredBackgroundStyle::CustomWallpaper{wallpaper.url.toLocalFile()}};
    }
  };
  return std::visit(Visitor{}, live.fill);
}

StoredBackgroundStyle StoredBackgroundStyle::clampedToImportRanges() const {
  StoredBackgroundStyle result = *this;
  std::visit(Engine::Overloaded{[](StoredColor &color) { color = clampedColor(color); },
                                [](StoredGradient &gradient) {
                                  gradient.id = cut(gradient.id, kNameLength);
                                  gradient.title = cut(gradient.title, kNameLength);
                                  gradient.colors = gradient.colors.mid(0, kGradientColorCount);
                                  for (StoredColor &color : gradient.colors) color = clampedColor(color);
                                  for (double *coordinate :
                                       {&gradient.startX, &gradient.startY, &gradient.endX, &gradient.endY})
                                    *coordinate = clamped(*coordinate, 0, 1);
                                },
                                [](Engine::OneOf<StoredBackgroundStyle::None,
                                                 StoredBackgroundStyle::CustomWallpaper> auto &) {}},
             result.fill);
  return result;
}

AnnotationBackgroundStyle StoredBackgroundStyle::backgroundStyle() const {
  struct Visitor {
    AnnotationBackgroundStyle operator()(const StoredBackgroundStyle::None &) const { return {}; }
    AnnotationBackgroundStyle operator()(const StoredColor &color) const {
      return AnnotationBackgroundStyle::solid(color.backgroundColor());
    }
    AnnotationBackgroundStyle operator()(const StoredGradient &gradient) const {
      return AnnotationBackgroundStyle::gradient(gradient.backgroundGradient());
    }
    AnnotationBackgroundStyle operator()(const StoredBackgroundStyle::CustomWallpaper &wallpaper) const {
      return AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(wallpaper.path)});
    }
  };
  return std::visit(Visitor{}, clampedToImportRanges().fill);
}

// MARK: background

StoredBackground StoredBackground::from(const AnnotationBackgroundSettings &settings) {
  StoredBackground stored;
  stored.style = StoredBackgroundStyle::from(settings.style);
  stored.padding = settings.padding;
  stored.cornerRadius = settings.cornerRadius;
  stored.shadow = settings.shadow;
  stored.shadowStyle = enumName(settings.shadowStyle);
  stored.aspectRatio = enumName(settings.aspectRatio);
  stored.alignment = enumName(settings.alignment);
  if (settings.customWallpaper) stored.customWallpaperPath = settings.customWallpaper->url.toLocalFile();
  stored.camera = StoredCameraSettings::from(settings.camera);
  stored.progressiveBlur = StoredProgressiveBlurSettings::from(settings.progressiveBlur);
  stored.border = StoredScreenshotBorder::from(settings.border);
  stored.watermark = StoredWatermark::from(settings.watermark);
  return stored;
}

AnnotationBackgroundSettings StoredBackground::settings() const {
  // Whatever was stored, the live look keeps to the ranges the inspector
  // offers: a damaged or hand-made style cannot ask for a giant canvas.
  const StoredBackground bounded = clampedToImportRanges();
  AnnotationBackgroundSettings settings;
  settings.style = bounded.style.backgroundStyle();
  settings.padding = bounded.padding;
  settings.cornerRadius = bounded.cornerRadius;
  settings.shadow = bounded.shadow;
  if (bounded.shadowStyle)
    settings.shadowStyle =
        enumFromName<AnnotationShadowStyle>(*bounded.shadowStyle).value_or(AnnotationShadowStyle::soft);
  settings.aspectRatio = enumFromName<AnnotationBackgroundAspectRatio>(bounded.aspectRatio)
                             .value_or(AnnotationBackgroundAspectRatio::automatic);
  settings.alignment =
      enumFromName<AnnotationBackgroundAlignment>(bounded.alignment).value_or(AnnotationBackgroundAlignment::center);
  if (bounded.customWallpaperPath)
    settings.customWallpaper = AnnotationCustomWallpaper{QUrl::fromLocalFile(*bounded.customWallpaperPath)};
  if (bounded.camera) settings.camera = bounded.camera->settings();
  if (bounded.progressiveBlur) settings.progressiveBlur = bounded.progressiveBlur->settings();
  if (bounded.border) settings.border = bounded.border->settings();
  if (bounded.watermark) settings.watermark = bounded.watermark->settings();
  return settings;
}

StoredBackground StoredBackground::clampedToImportRanges() const {
  StoredBackground result = *this;
  result.style = style.clampedToImportRanges();
  result.padding = clamped(padding, 0.04, 0.45);
  result.cornerRadius = clamped(cornerRadius, 0, 0.12);
  result.shadow = clamped(shadow, 0, 1);
  if (result.camera) {
    StoredCameraSettings &c = *result.camera;
    c.panX = clamped(c.panX, -0.5, 0.5);
    c.panY = clamped(c.panY, -0.5, 0.5);
    c.tiltXDegrees = clamped(c.tiltXDegrees, -45, 45);
    c.tiltYDegrees = clamped(c.tiltYDegrees, -45, 45);
    c.rotationXDegrees = clamped(c.rotationXDegrees, -60, 60);
    c.rotationYDegrees = clamped(c.rotationYDegrees, -60, 60);
    c.rollDegrees = clamped(c.rollDegrees, -45, 45);
    c.fieldOfViewDegrees = clamped(c.fieldOfViewDegrees, 18, 80);
    c.zoom = clamped(c.zoom, 0.4, 2.5);
  }
  if (result.progressiveBlur) {
    StoredProgressiveBlurSettings &b = *result.progressiveBlur;
    b.strength = clamped(b.strength, 0, 40);
    b.falloff = clamped(b.falloff, 0, 1);
    if (b.focusSize) b.focusSize = clamped(*b.focusSize, 0, 1);
    b.focusX = clamped(b.focusX, 0, 1);
    b.focusY = clamped(b.focusY, 0, 1);
    b.directionDegrees = clamped(b.directionDegrees, 0, 180);
  }
  if (result.border) {
    Engine::CodableSwatch &color = result.border->color;
    color.id = cut(color.id, kNameLength);
    color.title = cut(color.title, kNameLength);
    for (double *component : {&color.red, &color.green, &color.blue, &color.alpha})
      *component = clamped(*component, 0, 1);
    result.border->thickness = clamped(result.border->thickness, 0.002, 0.08);
    result.border->opacity = clamped(result.border->opacity, 0, 1);
  }
  if (result.watermark) {
    StoredWatermark &w = *result.watermark;
    w.text = cut(w.text, kWatermarkTextLength);
    w.density = clamped(w.density, 2, 10);
    w.fontSize = clamped(w.fontSize, 8, 160);
    w.rotationDegrees = clamped(w.rotationDegrees, -90, 90);
    w.opacity = clamped(w.opacity, 0, 0.75);
    for (double *component : {&w.color.red, &w.color.green, &w.color.blue, &w.color.alpha})
      *component = clamped(*component, 0, 1);
  }
  return result;
}

QJsonObject StoredBackground::toJson() const {
  QJsonObject object{{backgroundKey("style"), style.toJson()},      {backgroundKey("padding"), padding},
                     {backgroundKey("cornerRadius"), cornerRadius}, {backgroundKey("shadow"), shadow},
                     {backgroundKey("aspectRatio"), aspectRatio},   {backgroundKey("alignment"), alignment}};
  if (shadowStyle) object.insert(backgroundKey("shadowStyle"), *shadowStyle);
  if (customWallpaperPath) object.insert(backgroundKey("customWallpaperPath"), *customWallpaperPath);
  if (camera) object.insert(backgroundKey("camera"), camera->toJson());
  if (progressiveBlur) object.insert(backgroundKey("progressiveBlur"), progressiveBlur->toJson());
  if (border) object.insert(backgroundKey("border"), border->toJson());
  if (watermark) object.insert(backgroundKey("watermark"), watermark->toJson());
  return object;
}

std::optional<StoredBackground> StoredBackground::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                           const QString &path) {
  JsonReader reader(error);
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  StoredBackground background;
  const auto styleValue = reader.required(*object, backgroundKey("style"), path);
  if (!styleValue) return std::nullopt;
  const auto style = StoredBackgroundStyle::fromJson(*styleValue, error, JsonReader::member(path, backgroundKey("style")));
  if (!style) return std::nullopt;
  background.style = *style;
  if (!reader.readNumbers(*object, path,
                               {{"padding", &background.padding},
                                {"cornerRadius", &background.cornerRadius},
                                {"shadow", &background.shadow}}))
    return std::nullopt;
  const auto aspectRatio = reader.string(*object, backgroundKey("aspectRatio"), path);
  if (!aspectRatio) return std::nullopt;
  background.aspectRatio = *aspectRatio;
  const auto alignment = reader.string(*object, backgroundKey("alignment"), path);
  if (!alignment) return std::nullopt;
  background.alignment = *alignment;

  auto member = [&](const char *name) { return JsonReader::member(path, backgroundKey(name)); };
  const bool optionalsRead =
      JsonReader::readOptional(*object, backgroundKey("shadowStyle"), background.shadowStyle,
                               [&] { return reader.string(*object, backgroundKey("shadowStyle"), path); }) &&
      JsonReader::readOptional(*object, backgroundKey("customWallpaperPath"), background.customWallpaperPath,
                               [&] { return reader.string(*object, backgroundKey("customWallpaperPath"), path); }) &&
      JsonReader::readOptional(
          *object, backgroundKey("camera"), background.camera,
          [&] { return StoredCameraSettings::fromJson(object->value(backgroundKey("camera")), error, member("camera")); }) &&
      JsonReader::readOptional(*object, backgroundKey("progressiveBlur"), background.progressiveBlur,
                               [&] {
                                 return StoredProgressiveBlurSettings::fromJson(object->value(backgroundKey("progressiveBlur")),
                                                                                error, member("progressiveBlur"));
                               }) &&
      JsonReader::readOptional(
          *object, backgroundKey("border"), background.border,
          [&] { return StoredScreenshotBorder::fromJson(object->value(backgroundKey("border")), error, member("border")); }) &&
      JsonReader::readOptional(*object, backgroundKey("watermark"), background.watermark, [&] {
        return StoredWatermark::fromJson(object->value(backgroundKey("watermark")), error, member("watermark"));
      });
  if (!optionalsRead) return std::nullopt;
  return background;
}
