#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct JsonDecodeError;

// The fill as the Studio's stored style still holds it: a fill in its stored
// form, which becomes live limited to a style import's ranges. Its JSON is
// AnnotationBackgroundStyle's; this wrapper goes once the Studio's stored
// style holds the fill and hands its reader down itself.
struct StoredBackgroundStyle {
  AnnotationBackgroundStyle fill;

  bool operator==(const StoredBackgroundStyle &) const = default;

  [[nodiscard]] static StoredBackgroundStyle from(const AnnotationBackgroundStyle &live) { return {live}; }
  [[nodiscard]] AnnotationBackgroundStyle backgroundStyle() const { return fill.clampedToImportRanges(); }

  [[nodiscard]] QJsonObject toJson() const { return fill.toJson(); }
  [[nodiscard]] static std::optional<StoredBackgroundStyle> fromJson(const QJsonValue &value,
                                                                     JsonDecodeError *error = nullptr,
                                                                     const QString &path = {});
};
