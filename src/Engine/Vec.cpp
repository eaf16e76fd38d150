#include "Vec.h"

#include "platform/JsonReader.h"

namespace Engine {

QJsonObject Vec::toJson() const {
  return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("z"), z}};
}

std::optional<Vec> Vec::fromJson(const QJsonValue &value, JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  const auto x = reader.number(*object, QStringLiteral("x"), path);
  const auto y = reader.number(*object, QStringLiteral("y"), path);
  const auto z = reader.number(*object, QStringLiteral("z"), path);
  if (!x || !y || !z) return std::nullopt;
  return Vec{*x, *y, *z};
}

}  // namespace Engine
