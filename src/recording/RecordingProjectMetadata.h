#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// "project.json": what the user and the Studio add to a project.
struct RecordingProjectMetadata {
  std::optional<qint64> version;
  std::optional<QString> displayName;
  std::optional<QDateTime> savedAt;
  std::optional<QDateTime> lastOpenedAt;

  bool operator==(const RecordingProjectMetadata &) const = default;

  // Absent fields are left out.
  [[nodiscard]] QJsonObject toJson() const;
  // A key of the wrong type makes the whole document undecodable.
  [[nodiscard]] static std::optional<RecordingProjectMetadata> fromJson(const QJsonObject &object);
  [[nodiscard]] static std::optional<RecordingProjectMetadata> read(const QString &path);
};
