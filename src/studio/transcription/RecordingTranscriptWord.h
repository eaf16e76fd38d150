#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class JsonReader;

// One recognised word of the narration, in source seconds. Its text keeps the
// spacing and punctuation around it, so consecutive texts joined give the sentence.
struct RecordingTranscriptWord {
  QString text;
  double start = 0;
  double end = 0;

  [[nodiscard]] QJsonObject toJson() const;
  // Every key is required.
  [[nodiscard]] static std::optional<RecordingTranscriptWord> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                       const QString &path = {});
  bool operator==(const RecordingTranscriptWord &) const = default;
};
