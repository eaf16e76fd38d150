#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class JsonReader;

namespace Engine {

// A named colour: which palette colour it is (or a custom one) and its sRGB
// components, 0 to 1. The one value for every stored named colour: the tools'
// colours (built-in ones in namespace Swatches), a border's colour, a saved
// tool style's custom colour and the background fills (AnnotationBackgroundColor).
struct AnnotationSwatch {
  QString id;
  QString title;
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  bool operator==(const AnnotationSwatch &) const = default;

  // The sRGB colour of the four components.
  [[nodiscard]] QColor color() const;
  // The localisable name shown for the swatch.
  [[nodiscard]] QString displayTitle() const;
  // The ring of a numbered-circle badge in this swatch: black at 0.22 on light
  // colours (luminance above 0.68), white at 0.42 otherwise.
  [[nodiscard]] QColor numberedCircleOutlineColor() const;
  // 0.299 red + 0.587 green + 0.114 blue; alpha plays no part.
  [[nodiscard]] double luminance() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }

  // A custom swatch from a picked colour, converted to sRGB (extended-range
  // components are kept); id "custom-" and the components × 255 truncated.
  [[nodiscard]] static AnnotationSwatch custom(const QColor &picked);

  // Whether "alpha" must be stored: shapes may leave it out (or null), and it
  // then reads as 1; everywhere else every member is required.
  enum class Alpha { required, optional };

  // The swatch object: "id", "title", "red", "green", "blue", "alpha", all written.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<AnnotationSwatch> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                const QString &path, Alpha alpha = Alpha::required);
};

size_t qHash(const AnnotationSwatch &swatch, size_t seed = 0) noexcept;

namespace Swatches {
[[nodiscard]] const AnnotationSwatch &black();
[[nodiscard]] const AnnotationSwatch &red();
[[nodiscard]] const AnnotationSwatch &orange();
[[nodiscard]] const AnnotationSwatch &yellow();
[[nodiscard]] const AnnotationSwatch &green();
[[nodiscard]] const AnnotationSwatch &turquoise();
[[nodiscard]] const AnnotationSwatch &blue();
[[nodiscard]] const AnnotationSwatch &purple();
[[nodiscard]] const AnnotationSwatch &pink();
[[nodiscard]] const AnnotationSwatch &white();
[[nodiscard]] const AnnotationSwatch &readyGreen();
// black, red, orange, yellow, green, turquoise, blue, purple, pink, white: the
// list that decides whether a swatch is a built-in colour.
[[nodiscard]] const QList<AnnotationSwatch> &allCases();
// red, orange, yellow, ready green, blue, purple, black, white: the inspector's strip.
[[nodiscard]] const QList<AnnotationSwatch> &palette();
}  // namespace Swatches

}  // namespace Engine
