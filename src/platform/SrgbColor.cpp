#include "SrgbColor.h"

#include "platform/JsonReader.h"

QJsonObject SrgbColor::toJson() const {
  return {{QStringLiteral("red"), red}, {QStringLiteral("green"), green}, {QStringLiteral("blue"), blue},
          {QStringLiteral("alpha"), alpha}};
}

std::optional<SrgbColor> SrgbColor::fromJson(const QJsonValue &value, JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  SrgbColor color;
  if (!reader.readNumbers(*object, path,
                          {{"red", &color.red}, {"green", &color.green}, {"blue", &color.blue}, {"alpha", &color.alpha}}))
    return std::nullopt;
  return color;
}
