#include "RecordingTranscriptWord.h"

#include "platform/JsonReader.h"

QJsonObject RecordingTranscriptWord::toJson() const {
  return {{QStringLiteral("text"), text}, {QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
}

std::optional<RecordingTranscriptWord> RecordingTranscriptWord::fromJson(const QJsonValue &value,
                                                                         JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingTranscriptWord word;
  const auto text = reader.string(*object, QStringLiteral("text"), path);
  if (!text) return std::nullopt;
  word.text = *text;
  if (!reader.readNumbers(*object, path, {{"start", &word.start}, {"end", &word.end}})) return std::nullopt;
  return word;
}
