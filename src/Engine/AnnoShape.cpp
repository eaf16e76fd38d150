#include "AnnoShape.h"

#include "Engine/Overloaded.h"
#include "platform/JsonReader.h"
#include "platform/JsonCoding.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QUuid>

namespace Engine {

namespace {

QString key(const char *name) { return QString::fromLatin1(name); }

template <typename E>
QJsonValue raw(E value) {
  return enumName(value);
}

}  // namespace

AnnoShapeID AnnoShapeID::make() { return {JsonCoding::uuidString(QUuid::createUuid())}; }

QJsonObject AnnoShapeID::toJson() const { return {{key("raw"), raw}}; }

std::optional<AnnoShapeID> AnnoShapeID::fromJson(const QJsonValue &value, JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto raw = reader.string(*object, key("raw"), path);
  if (!raw) return std::nullopt;
  return AnnoShapeID{*raw};
}

size_t qHash(const AnnoShapeID &id, size_t seed) noexcept { return qHash(id.raw, seed); }

size_t qHash(const TextProps &p, size_t seed) noexcept {
  const auto number = [](double value) { return value == 0 ? 0.0 : value; };
  seed = qHashMulti(seed, p.text, p.swatch, number(p.fontSize), int(p.fontFamily), p.isBold, p.isItalic);
  return qHashMulti(seed, p.isUnderline, int(p.align), number(p.w), p.autoSize);
}

AnnotationTool AnnoShape::tool() const {
  struct Visitor {
    AnnotationTool operator()(const GeoProps &p) const {
      if (p.geo == GeoKind::ellipse) return AnnotationTool::ellipse;
      return p.fill == AnnoFillStyle::solid ? AnnotationTool::filledRectangle : AnnotationTool::rectangle;
    }
    AnnotationTool operator()(const DrawProps &) const { return AnnotationTool::freehand; }
    AnnotationTool operator()(const ArrowProps &p) const {
      return p.arrowheadStart != Arrowhead::none || p.arrowheadEnd != Arrowhead::none ? AnnotationTool::arrow
                                                                                        : AnnotationTool::line;
    }
    AnnotationTool operator()(const TextProps &) const { return AnnotationTool::text; }
    AnnotationTool operator()(const RedactionProps &p) const {
      return p.kind == RedactionKind::pixelate ? AnnotationTool::pixelate : AnnotationTool::blur;
    }
    AnnotationTool operator()(const HighlightProps &) const { return AnnotationTool::highlight; }
    AnnotationTool operator()(const NumberedProps &) const { return AnnotationTool::numberedCircle; }
  };
  return std::visit(Visitor{}, kind);
}

std::optional<std::pair<double, double>> boxSize(const AnnoShape &shape) {
  return std::visit(
      Overloaded{[](const OneOf<GeoProps, RedactionProps, HighlightProps> auto &p)
                     -> std::optional<std::pair<double, double>> { return std::pair{p.w, p.h}; },
                 [](const OneOf<DrawProps, ArrowProps, TextProps, NumberedProps> auto &)
                     -> std::optional<std::pair<double, double>> { return std::nullopt; }},
      shape.kind);
}

void setBoxSize(AnnoShape &shape, double w, double h) {
  std::visit(Overloaded{[&](OneOf<GeoProps, RedactionProps, HighlightProps> auto &p) {
                          p.w = w;
                          p.h = h;
                        },
                        [](OneOf<DrawProps, ArrowProps, TextProps, NumberedProps> auto &) {}},
             shape.kind);
}

// MARK: writing

namespace {

QJsonObject payloadJson(const GeoProps &p) {
  return {{key("geo"), raw(p.geo)},           {key("w"), p.w},
          {key("h"), p.h},                    {key("swatch"), p.swatch.toJson()},
          {key("strokeWidth"), p.strokeWidth}, {key("fill"), raw(p.fill)},
          {key("dash"), raw(p.dash)},         {key("cornerRadius"), p.cornerRadius}};
}

QJsonObject payloadJson(const DrawProps &p) {
  QJsonArray points;
  for (const Vec &point : p.points) points.append(point.toJson());
  return {{key("points"), points},   {key("isComplete"), p.isComplete}, {key("isPen"), p.isPen},
          {key("isClosed"), p.isClosed}, {key("swatch"), p.swatch.toJson()}, {key("strokeWidth"), p.strokeWidth}};
}

QJsonObject payloadJson(const ArrowProps &p) {
  return {{key("start"), p.start.toJson()},
          {key("end"), p.end.toJson()},
          {key("bend"), p.bend},
          {key("arrowheadStart"), raw(p.arrowheadStart)},
          {key("arrowheadEnd"), raw(p.arrowheadEnd)},
          {key("swatch"), p.swatch.toJson()},
          {key("strokeWidth"), p.strokeWidth},
          {key("dash"), raw(p.dash)}};
}

QJsonObject payloadJson(const TextProps &p) {
  return {{key("text"), p.text},
          {key("swatch"), p.swatch.toJson()},
          {key("fontSize"), p.fontSize},
          {key("fontFamily"), raw(p.fontFamily)},
          {key("isBold"), p.isBold},
          {key("isItalic"), p.isItalic},
          {key("isUnderline"), p.isUnderline},
          {key("align"), raw(p.align)},
          {key("w"), p.w},
          {key("autoSize"), p.autoSize}};
}

QJsonObject payloadJson(const RedactionProps &p) {
  return {{key("kind"), raw(p.kind)}, {key("w"), p.w}, {key("h"), p.h}, {key("density"), p.density}};
}

QJsonObject payloadJson(const HighlightProps &p) { return {{key("w"), p.w}, {key("h"), p.h}}; }

QJsonObject payloadJson(const NumberedProps &p) {
  return {{key("value"), p.value}, {key("diameter"), p.diameter}, {key("swatch"), p.swatch.toJson()}};
}

// The case key of each kind of payload, in the order of AnnoShapeKind.
constexpr std::array<const char *, 7> kKindNames{"geo", "draw", "arrow", "text", "redaction", "highlight", "numbered"};
static_assert(kKindNames.size() == std::variant_size_v<AnnoShapeKind>, "every kind of shape needs its case key");

QJsonObject kindJson(const AnnoShapeKind &kind) {
  const QJsonObject payload = std::visit([](const auto &p) { return payloadJson(p); }, kind);
  return {{key(kKindNames[kind.index()]), QJsonObject{{key("_0"), payload}}}};
}

// MARK: reading

std::optional<GeoProps> readProps(std::type_identity<GeoProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  GeoProps p;
  const auto geo = r.enumeration<GeoKind>(o, key("geo"), path);
  const auto w = r.number(o, key("w"), path);
  const auto h = r.number(o, key("h"), path);
  const auto swatchValue = r.required(o, key("swatch"), path);
  if (!geo || !w || !h || !swatchValue) return std::nullopt;
  const auto swatch = AnnotationSwatch::fromJson(*swatchValue, r, JsonReader::member(path, key("swatch")), AnnotationSwatch::Alpha::optional);
  if (!swatch) return std::nullopt;
  const auto strokeWidth = r.number(o, key("strokeWidth"), path);
  const auto fill = r.enumeration<AnnoFillStyle>(o, key("fill"), path);
  const auto dash = r.enumeration<DashStyle>(o, key("dash"), path);
  const auto cornerRadius = r.number(o, key("cornerRadius"), path);
  if (!strokeWidth || !fill || !dash || !cornerRadius) return std::nullopt;
  return GeoProps{*geo, *w, *h, *swatch, *strokeWidth, *fill, *dash, *cornerRadius};
}

std::optional<DrawProps> readProps(std::type_identity<DrawProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  const auto points = r.array(o, key("points"), path);
  if (!points) return std::nullopt;
  DrawProps p;
  p.points.reserve(points->size());
  const QString pointsPath = JsonReader::member(path, key("points"));
  for (qsizetype i = 0; i < points->size(); ++i) {
    const auto point = Vec::fromJson(points->at(i), r, JsonReader::element(pointsPath, i));
    if (!point) return std::nullopt;
    p.points.append(*point);
  }
  const auto isComplete = r.boolean(o, key("isComplete"), path);
  const auto isPen = r.boolean(o, key("isPen"), path);
  const auto isClosed = r.boolean(o, key("isClosed"), path);
  const auto swatchValue = r.required(o, key("swatch"), path);
  if (!isComplete || !isPen || !isClosed || !swatchValue) return std::nullopt;
  const auto swatch = AnnotationSwatch::fromJson(*swatchValue, r, JsonReader::member(path, key("swatch")), AnnotationSwatch::Alpha::optional);
  const auto strokeWidth = swatch ? r.number(o, key("strokeWidth"), path) : std::nullopt;
  if (!swatch || !strokeWidth) return std::nullopt;
  p.isComplete = *isComplete;
  p.isPen = *isPen;
  p.isClosed = *isClosed;
  p.swatch = *swatch;
  p.strokeWidth = *strokeWidth;
  return p;
}

std::optional<ArrowProps> readProps(std::type_identity<ArrowProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  const auto startValue = r.required(o, key("start"), path);
  if (!startValue) return std::nullopt;
  const auto start = Vec::fromJson(*startValue, r, JsonReader::member(path, key("start")));
  if (!start) return std::nullopt;
  const auto endValue = r.required(o, key("end"), path);
  if (!endValue) return std::nullopt;
  const auto end = Vec::fromJson(*endValue, r, JsonReader::member(path, key("end")));
  if (!end) return std::nullopt;
  const auto bend = r.number(o, key("bend"), path);
  const auto headStart = r.enumeration<Arrowhead>(o, key("arrowheadStart"), path);
  const auto headEnd = r.enumeration<Arrowhead>(o, key("arrowheadEnd"), path);
  const auto swatchValue = r.required(o, key("swatch"), path);
  if (!bend || !headStart || !headEnd || !swatchValue) return std::nullopt;
  const auto swatch = AnnotationSwatch::fromJson(*swatchValue, r, JsonReader::member(path, key("swatch")), AnnotationSwatch::Alpha::optional);
  if (!swatch) return std::nullopt;
  const auto strokeWidth = r.number(o, key("strokeWidth"), path);
  const auto dash = r.enumeration<DashStyle>(o, key("dash"), path);
  if (!strokeWidth || !dash) return std::nullopt;
  return ArrowProps{*start, *end, *bend, *headStart, *headEnd, *swatch, *strokeWidth, *dash};
}

std::optional<TextProps> readProps(std::type_identity<TextProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  const auto text = r.string(o, key("text"), path);
  const auto swatchValue = text ? r.required(o, key("swatch"), path) : std::nullopt;
  if (!text || !swatchValue) return std::nullopt;
  const auto swatch = AnnotationSwatch::fromJson(*swatchValue, r, JsonReader::member(path, key("swatch")), AnnotationSwatch::Alpha::optional);
  if (!swatch) return std::nullopt;
  const auto fontSize = r.number(o, key("fontSize"), path);
  const auto family = r.enumeration<AnnoFontFamily>(o, key("fontFamily"), path);
  const auto isBold = r.boolean(o, key("isBold"), path);
  const auto isItalic = r.boolean(o, key("isItalic"), path);
  const auto isUnderline = r.boolean(o, key("isUnderline"), path);
  const auto align = r.enumeration<TextAlign>(o, key("align"), path);
  const auto w = r.number(o, key("w"), path);
  const auto autoSize = r.boolean(o, key("autoSize"), path);
  if (!fontSize || !family || !isBold || !isItalic || !isUnderline || !align || !w || !autoSize) return std::nullopt;
  return TextProps{*text, *swatch, *fontSize, *family, *isBold, *isItalic, *isUnderline, *align, *w, *autoSize};
}

std::optional<RedactionProps> readProps(std::type_identity<RedactionProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  const auto kind = r.enumeration<RedactionKind>(o, key("kind"), path);
  const auto w = r.number(o, key("w"), path);
  const auto h = r.number(o, key("h"), path);
  const auto density = r.number(o, key("density"), path);
  if (!kind || !w || !h || !density) return std::nullopt;
  return RedactionProps{*kind, *w, *h, *density};
}

std::optional<HighlightProps> readProps(std::type_identity<HighlightProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  const auto w = r.number(o, key("w"), path);
  const auto h = r.number(o, key("h"), path);
  if (!w || !h) return std::nullopt;
  return HighlightProps{*w, *h};
}

std::optional<NumberedProps> readProps(std::type_identity<NumberedProps>, JsonReader &r,
    const QJsonObject &o, const QString &path) {
  const auto value = r.integer(o, key("value"), path);
  const auto diameter = r.number(o, key("diameter"), path);
  const auto swatchValue = r.required(o, key("swatch"), path);
  if (!value || !diameter || !swatchValue) return std::nullopt;
  const auto swatch = AnnotationSwatch::fromJson(*swatchValue, r, JsonReader::member(path, key("swatch")), AnnotationSwatch::Alpha::optional);
  if (!swatch) return std::nullopt;
  return NumberedProps{*value, *diameter, *swatch};
}

// The payload of the kind at `index`: each payload type has its readProps
// overload, so a kind added without one does not compile.
template <std::size_t I = 0>
std::optional<AnnoShapeKind> readPayload(std::size_t index, JsonReader &r, const QJsonObject &caseObject,
                                         const QString &casePath) {
  if constexpr (I < std::variant_size_v<AnnoShapeKind>) {
    if (index != I) return readPayload<I + 1>(index, r, caseObject, casePath);
    using Props = std::variant_alternative_t<I, AnnoShapeKind>;
    const auto payload = r.object(caseObject, key("_0"), casePath);
    if (!payload) return std::nullopt;
    auto props = readProps(std::type_identity<Props>{}, r, *payload, JsonReader::member(casePath, key("_0")));
    if (!props) return std::nullopt;
    return AnnoShapeKind{std::in_place_index<I>, std::move(*props)};
  } else {
    return std::nullopt;
  }
}

std::optional<AnnoShapeKind> readKind(const QJsonValue &value, JsonReader &r, const QString &path) {
  const auto object = r.object(value, path);
  if (!object) return std::nullopt;
  int found = -1;
  int count = 0;
  for (int i = 0; i < int(kKindNames.size()); ++i) {
    if (object->contains(key(kKindNames[i]))) {
      found = i;
      ++count;
    }
  }
  if (count != 1) {
    r.fail(JsonDecodeError::typeMismatch, path, QStringLiteral("Invalid number of keys found, expected one."));
    return std::nullopt;
  }
  const QString casePath = JsonReader::member(path, key(kKindNames[found]));
  const auto caseObject = r.object(object->value(key(kKindNames[found])), casePath);
  if (!caseObject) return std::nullopt;
  return readPayload(std::size_t(found), r, *caseObject, casePath);
}

}  // namespace

QJsonObject AnnoShape::toJson() const {
  return {{key("id"), id.toJson()}, {key("x"), x},           {key("y"), y}, {key("rotation"), rotation},
          {key("opacity"), opacity}, {key("kind"), kindJson(kind)}};
}

std::optional<AnnoShape> AnnoShape::fromJson(const QJsonValue &value, JsonReader &r, const QString &path) {
  const auto object = r.object(value, path);
  if (!object) return std::nullopt;
  const auto idValue = r.required(*object, key("id"), path);
  if (!idValue) return std::nullopt;
  const auto id = AnnoShapeID::fromJson(*idValue, r, JsonReader::member(path, key("id")));
  if (!id) return std::nullopt;
  const auto x = r.number(*object, key("x"), path);
  const auto y = r.number(*object, key("y"), path);
  const auto rotation = r.number(*object, key("rotation"), path);
  const auto opacity = r.number(*object, key("opacity"), path);
  const auto kindValue = r.required(*object, key("kind"), path);
  if (!x || !y || !rotation || !opacity || !kindValue) return std::nullopt;
  const auto kind = readKind(*kindValue, r, JsonReader::member(path, key("kind")));
  if (!kind) return std::nullopt;
  return AnnoShape{*id, *x, *y, *rotation, *opacity, *kind};
}

QJsonObject ArrowBinding::toJson() const {
  return {{key("arrowId"), arrowId.toJson()},
          {key("toId"), toId.toJson()},
          {key("terminal"), raw(terminal)},
          {key("normalizedAnchor"), normalizedAnchor.toJson()},
          {key("isPrecise"), isPrecise},
          {key("isExact"), isExact}};
}

std::optional<ArrowBinding> ArrowBinding::fromJson(const QJsonValue &value, JsonReader &r, const QString &path) {
  const auto object = r.object(value, path);
  if (!object) return std::nullopt;
  const auto arrowValue = r.required(*object, key("arrowId"), path);
  if (!arrowValue) return std::nullopt;
  const auto arrowId = AnnoShapeID::fromJson(*arrowValue, r, JsonReader::member(path, key("arrowId")));
  if (!arrowId) return std::nullopt;
  const auto toValue = r.required(*object, key("toId"), path);
  if (!toValue) return std::nullopt;
  const auto toId = AnnoShapeID::fromJson(*toValue, r, JsonReader::member(path, key("toId")));
  if (!toId) return std::nullopt;
  const auto terminal = r.enumeration<ArrowTerminal>(*object, key("terminal"), path);
  const auto anchorValue = terminal ? r.required(*object, key("normalizedAnchor"), path) : std::nullopt;
  if (!terminal || !anchorValue) return std::nullopt;
  const auto anchor = Vec::fromJson(*anchorValue, r, JsonReader::member(path, key("normalizedAnchor")));
  if (!anchor) return std::nullopt;
  const auto isPrecise = r.boolean(*object, key("isPrecise"), path);
  const auto isExact = r.boolean(*object, key("isExact"), path);
  if (!isPrecise || !isExact) return std::nullopt;
  return ArrowBinding{*arrowId, *toId, *terminal, *anchor, *isPrecise, *isExact};
}

}  // namespace Engine
