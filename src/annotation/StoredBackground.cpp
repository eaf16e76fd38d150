#include "StoredBackground.h"

#include "platform/JsonReader.h"

std::optional<StoredBackgroundStyle> StoredBackgroundStyle::fromJson(const QJsonValue &value, JsonDecodeError *error,
                                                                     const QString &path) {
  JsonReader reader(error);
  auto fill = AnnotationBackgroundStyle::fromJson(value, reader, path);
  if (!fill) return std::nullopt;
  return StoredBackgroundStyle{std::move(*fill)};
}
