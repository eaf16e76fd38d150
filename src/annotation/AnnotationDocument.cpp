#include "AnnotationDocument.h"

#include "capture/ScreenshotHistoryStore.h"
#include "platform/BoundedFileReader.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>


namespace {

QString documentKey(const char *name) { return QString::fromLatin1(name); }

// Where the first number that is not finite lies, as a member path.
std::optional<QString> nonFinitePath(const QJsonValue &value, const QString &path) {
  switch (value.type()) {
    case QJsonValue::Double:
      if (!std::isfinite(value.toDouble())) return path;
      return std::nullopt;
    case QJsonValue::Array: {
      const QJsonArray array = value.toArray();
      for (qsizetype i = 0; i < array.size(); ++i)
        if (auto found = nonFinitePath(array.at(i), JsonReader::element(path, i))) return found;
      return std::nullopt;
    }
    case QJsonValue::Object: {
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it)
        if (auto found = nonFinitePath(it.value(), JsonReader::member(path, it.key()))) return found;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

template <typename T>
std::optional<QList<T>> readArray(JsonReader &reader, const QJsonObject &object, const char *name) {
  QList<T> result;
  if (JsonReader::isAbsent(object, documentKey(name))) return result;
  const auto array = reader.array(object, documentKey(name), {});
  if (!array) return std::nullopt;
  result.reserve(array->size());
  for (qsizetype i = 0; i < array->size(); ++i) {
    const auto element = T::fromJson(array->at(i), reader, JsonReader::element(documentKey(name), i));
    if (!element) return std::nullopt;
    result.append(*element);
  }
  return result;
}

// MARK: limits of an accepted sidecar

using Document = AnnotationDocument;

double withinLimit(double value, double limit) { return std::clamp(value, -limit, limit); }
double boundedLength(double value) { return withinLimit(value, Document::kMaximumLength); }
double boundedCoordinate(double value) { return withinLimit(value, Document::kMaximumCoordinate); }
double boundedStroke(double value) { return std::clamp(value, 0.0, Document::kMaximumStrokeWidth); }
double unit(double value) { return std::clamp(value, 0.0, 1.0); }

Engine::Vec boundedPoint(Engine::Vec point) {
  return {boundedCoordinate(point.x), boundedCoordinate(point.y), unit(point.z)};
}

// A shape whose numbers can be laid out and drawn in bounded time and memory.
void bound(Engine::AnnoShape &shape) {
  shape.x = boundedCoordinate(shape.x);
  shape.y = boundedCoordinate(shape.y);
  shape.opacity = unit(shape.opacity);
  struct Visitor {
    void operator()(Engine::GeoProps &p) const {
      p.w = boundedLength(p.w);
      p.h = boundedLength(p.h);
      p.strokeWidth = boundedStroke(p.strokeWidth);
      p.cornerRadius = std::clamp(p.cornerRadius, 0.0, Document::kMaximumLength);
    }
    void operator()(Engine::DrawProps &p) const {
      for (Engine::Vec &point : p.points) point = boundedPoint(point);
      p.strokeWidth = boundedStroke(p.strokeWidth);
    }
    void operator()(Engine::ArrowProps &p) const {
      p.start = boundedPoint(p.start);
      p.end = boundedPoint(p.end);
      p.bend = boundedCoordinate(p.bend);
      p.strokeWidth = boundedStroke(p.strokeWidth);
    }
    void operator()(Engine::TextProps &p) const {
      if (p.text.size() > Document::kMaximumTextLength) {
        p.text.truncate(Document::kMaximumTextLength);
        if (p.text.back().isHighSurrogate()) p.text.chop(1);
      }
      p.fontSize = std::clamp(p.fontSize, 0.0, Document::kMaximumFontSize);
      p.w = boundedLength(p.w);
    }
    void operator()(Engine::RedactionProps &p) const {
      p.w = boundedLength(p.w);
      p.h = boundedLength(p.h);
      p.density = unit(p.density);
    }
    void operator()(Engine::HighlightProps &p) const {
      p.w = boundedLength(p.w);
      p.h = boundedLength(p.h);
    }
    void operator()(Engine::NumberedProps &p) const {
      p.diameter = std::clamp(p.diameter, 0.0, Document::kMaximumLength);
    }
  };
  std::visit(Visitor{}, shape.kind);
}

// A wallpaper reference is kept only as a plain absolute path: no relative
// parts to resolve against anything, no "." or ".." steps.
bool isPlainAbsolutePath(const QString &path) {
  if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0'))) return false;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return std::none_of(parts.cbegin(), parts.cend(),
                      [](const QString &part) { return part == QLatin1String(".") || part == QLatin1String(".."); });
}

AnnotationBackgroundSettings acceptedBackground(const AnnotationBackgroundSettings &background) {
  AnnotationBackgroundSettings result = background.clampedToImportRanges();
  if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&result.style.fill);
      wallpaper && !isPlainAbsolutePath(wallpaper->url.toLocalFile()))
    result.style = AnnotationBackgroundStyle::none();
  if (result.customWallpaper && !isPlainAbsolutePath(result.customWallpaper->url.toLocalFile()))
    result.customWallpaper.reset();
  return result;
}

std::optional<AnnotationDocument> readDocument(const QJsonValue &value, JsonReader &reader) {
  const auto object = reader.object(value, {});
  if (!object) return std::nullopt;
  AnnotationDocument document;
  document.version = 1;
  if (!JsonReader::isAbsent(*object, documentKey("version"))) {
    const auto version = reader.integer(*object, documentKey("version"), {});
    if (!version) return std::nullopt;
    document.version = *version;
  }
  if (!JsonReader::isAbsent(*object, documentKey("baseImageFileName"))) {
    const auto name = reader.string(*object, documentKey("baseImageFileName"), {});
    if (!name) return std::nullopt;
    document.baseImageFileName = *name;
  }
  const auto backgroundValue = reader.required(*object, documentKey("background"), {});
  if (!backgroundValue) return std::nullopt;
  auto background = AnnotationBackgroundSettings::fromJson(*backgroundValue, reader, documentKey("background"));
  if (!background) return std::nullopt;
  document.background = std::move(*background);
  // Earlier versions kept no editable shapes: whatever they hold is not read.
  if (document.version < 2) return document;
  auto shapes = readArray<Engine::AnnoShape>(reader, *object, "shapes");
  if (!shapes) return std::nullopt;
  auto bindings = readArray<Engine::ArrowBinding>(reader, *object, "bindings");
  if (!bindings) return std::nullopt;
  document.shapes = std::move(*shapes);
  document.bindings = std::move(*bindings);
  return document;
}

}  // namespace

Result<QJsonObject> AnnotationDocument::toJson() const {
  QJsonArray shapeArray;
  for (const Engine::AnnoShape &shape : shapes) shapeArray.append(shape.toJson());
  QJsonArray bindingArray;
  for (const Engine::ArrowBinding &binding : bindings) bindingArray.append(binding.toJson());
  const QJsonObject object{{documentKey("version"), version},
                           {documentKey("baseImageFileName"), baseImageFileName},
                           {documentKey("shapes"), shapeArray},
                           {documentKey("bindings"), bindingArray},
                           {documentKey("background"), background.toJson()}};
  if (const auto path = nonFinitePath(object, {}))
    return Failure(QStringLiteral("The annotation holds a number that is not finite at %1.").arg(*path));
  return object;
}

Result<AnnotationDocument> AnnotationDocument::fromJson(const QJsonValue &value) {
  JsonReader reader;
  return reader.result(readDocument(value, reader));
}

Result<AnnotationDocument> AnnotationDocument::fromSidecarBytes(const QByteArray &bytes) {
  if (bytes.size() > kMaximumFileBytes) return Failure(QStringLiteral("The sidecar is larger than 32 MiB."));
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return Failure(QStringLiteral("The sidecar is no JSON: %1.").arg(parseError.errorString()));
  if (!json.isObject()) return Failure(QStringLiteral("The sidecar is no JSON object."));
  const QJsonObject object = json.object();
  if (JsonCoding::containsNonFinite(object))
    return Failure(QStringLiteral("The sidecar holds a number beyond doubles."));
  // Counted before any shape is decoded.
  const QJsonValue shapeValue = object.value(documentKey("shapes"));
  const QJsonValue bindingValue = object.value(documentKey("bindings"));
  if ((shapeValue.isArray() && shapeValue.toArray().size() > kMaximumShapes) ||
      (bindingValue.isArray() && bindingValue.toArray().size() > 2 * kMaximumShapes))
    return Failure(QStringLiteral("The sidecar holds more than %1 shapes.").arg(kMaximumShapes));

  JsonReader reader;
  auto document = readDocument(object, reader);
  if (!document || reader.failed())
    return Failure(QStringLiteral("The sidecar cannot be read at %1").arg(reader.failure().message));
  qsizetype points = 0;
  for (Engine::AnnoShape &shape : document->shapes) {
    if (const auto *draw = shape.as<Engine::DrawProps>()) {
      points += draw->points.size();
      if (draw->points.size() > kMaximumPointsPerStroke || points > kMaximumPoints)
        return Failure(QStringLiteral("The sidecar holds too many points of freehand strokes."));
    }
    bound(shape);
  }
  document->background = acceptedBackground(document->background);
  return std::move(*document);
}

Result<AnnotationDocument> AnnotationDocument::readSidecar(const QUrl &capture) {
  const QString path = ScreenshotHistoryStore::sidecarURL(capture).toLocalFile();
  const auto bytes = BoundedFileReader::readDocument(path, kMaximumFileBytes);
  if (!bytes) {
    if (bytes.error().kind<BoundedFileReader::Error>() == BoundedFileReader::Error::missing)
      return Failure(QStringLiteral("There is no sidecar %1.").arg(path));
    return Failure(QStringLiteral("The sidecar cannot be read: %1").arg(bytes.errorMessage()));
  }
  return fromSidecarBytes(*bytes);
}
