#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class JsonReader;

// An unnamed sRGB colour, each component 0 to 1, stored as "red", "green",
// "blue" and "alpha", all four required; nothing is clamped.
struct SrgbColor {
  double red = 1;
  double green = 1;
  double blue = 1;
  double alpha = 1;

  bool operator==(const SrgbColor &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<SrgbColor> fromJson(const QJsonValue &value, JsonReader &reader,
                                                         const QString &path = {});
};
