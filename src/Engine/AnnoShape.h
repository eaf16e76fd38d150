#pragma once

#include "Engine/AnnoShapeEnums.h"
#include "Engine/AnnotationSwatch.h"
#include "Engine/AnnotationTool.h"
#include "Engine/Vec.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class JsonReader;

namespace Engine {

// The identity of a shape. Shapes made by the engine get the upper-case text
// of a fresh random UUID.
struct AnnoShapeID {
  QString raw;

  bool operator==(const AnnoShapeID &) const = default;
  [[nodiscard]] static AnnoShapeID make();

  // The identity object {"raw": ...}.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnoShapeID> fromJson(const QJsonValue &value, JsonReader &reader,
                                                           const QString &path);
};

size_t qHash(const AnnoShapeID &id, size_t seed = 0) noexcept;

// All lengths are page units (pixels of the annotated image) in the shape's
// own frame: origin at the shape's (x, y), turned by its rotation.

struct GeoProps {
  GeoKind geo = GeoKind::rectangle;
  double w = 100;
  double h = 100;
  AnnotationSwatch swatch = Swatches::red();
  double strokeWidth = 8;
  AnnoFillStyle fill = AnnoFillStyle::none;
  DashStyle dash = DashStyle::solid;
  double cornerRadius = 0;
  bool operator==(const GeoProps &) const = default;
};

struct DrawProps {
  // Input points; z is the pen pressure (0.5 for a mouse). Implicitly shared,
  // so undo snapshots of unchanged strokes cost no copy of their points.
  QList<Vec> points;
  bool isComplete = false;
  bool isPen = false;
  bool isClosed = false;
  AnnotationSwatch swatch = Swatches::red();
  double strokeWidth = 8;
  bool operator==(const DrawProps &) const = default;
};

struct ArrowProps {
  Vec start{0, 0, 1};
  Vec end{100, 0, 1};
  // Signed distance of the bend point from the chord's middle; 0 is straight.
  double bend = 0;
  Arrowhead arrowheadStart = Arrowhead::none;
  Arrowhead arrowheadEnd = Arrowhead::arrow;
  AnnotationSwatch swatch = Swatches::red();
  double strokeWidth = 8;
  DashStyle dash = DashStyle::solid;
  bool operator==(const ArrowProps &) const = default;
};

struct TextProps {
  QString text;
  AnnotationSwatch swatch = Swatches::red();
  double fontSize = 48;
  AnnoFontFamily fontFamily = AnnoFontFamily::pro;
  bool isBold = true;
  bool isItalic = false;
  bool isUnderline = false;
  TextAlign align = TextAlign::start;
  // The wrapping width when autoSize is off.
  double w = 16;
  bool autoSize = true;
  bool operator==(const TextProps &) const = default;
};

// Hashes every field; 0 and -0 hash alike, as they compare equal.
size_t qHash(const TextProps &props, size_t seed = 0) noexcept;

struct RedactionProps {
  RedactionKind kind = RedactionKind::blur;
  double w = 0;
  double h = 0;
  // Strength 0...1; drawing clamps it.
  double density = 0;
  bool operator==(const RedactionProps &) const = default;
};

struct HighlightProps {
  double w = 0;
  double h = 0;
  bool operator==(const HighlightProps &) const = default;
};

struct NumberedProps {
  qint64 value = 1;
  double diameter = 64;
  AnnotationSwatch swatch = Swatches::red();
  bool operator==(const NumberedProps &) const = default;
};

// The payload of a shape; the case order is the stored order of the kinds.
using AnnoShapeKind =
    std::variant<GeoProps, DrawProps, ArrowProps, TextProps, RedactionProps, HighlightProps, NumberedProps>;

// One annotation: identity, placement and payload. A plain value; equality
// compares every field (doubles numerically, so a NaN field is unequal).
struct AnnoShape {
  AnnoShapeID id;
  double x = 0;
  double y = 0;
  double rotation = 0;  // radians about (x, y); y down, so positive turns clockwise on screen
  double opacity = 1;
  AnnoShapeKind kind;

  bool operator==(const AnnoShape &) const = default;

  template <typename Props>
  [[nodiscard]] Props *as() {
    return std::get_if<Props>(&kind);
  }
  template <typename Props>
  [[nodiscard]] const Props *as() const {
    return std::get_if<Props>(&kind);
  }
  template <typename Props>
  [[nodiscard]] bool is() const {
    return std::holds_alternative<Props>(kind);
  }

  // The tool that makes a shape like this one.
  [[nodiscard]] AnnotationTool tool() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnoShape> fromJson(const QJsonValue &value, JsonReader &reader,
                                                         const QString &path);
};

// The w × h of a box-like shape (geo, redaction, highlight); nothing for other kinds.
[[nodiscard]] std::optional<std::pair<double, double>> boxSize(const AnnoShape &shape);
// Sets the w × h of a box-like shape; other kinds are left as they are.
void setBoxSize(AnnoShape &shape, double w, double h);

// The glue of one arrow end to another shape.
struct ArrowBinding {
  AnnoShapeID arrowId;
  AnnoShapeID toId;
  ArrowTerminal terminal = ArrowTerminal::start;
  // The glued point as fractions of the target geometry's bounds in its own
  // unrotated frame; z = 1.
  Vec normalizedAnchor{0.5, 0.5, 1};
  bool isPrecise = false;
  bool isExact = false;

  bool operator==(const ArrowBinding &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<ArrowBinding> fromJson(const QJsonValue &value, JsonReader &reader,
                                                            const QString &path);
};

}  // namespace Engine
