#pragma once

#include "platform/Graphemes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// "project.json": what the user and the Studio add to a project.
struct RecordingProjectMetadata {
  // The most characters of a stored name that a title shows.
  static constexpr qsizetype kLongestShownName = Graphemes::kLongestShownName;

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

  // A stored name as titles show it: trimmed of white space and line breaks,
  // and past kLongestShownName characters cut there and ended with "…". Empty
  // when nothing is left.
  [[nodiscard]] static QString shownName(const QString &stored);
};
