#include "RecordingEditDocumentNormalizer.h"

#include "studio/document/RecordingEditDocument.h"

std::optional<QJsonObject> RecordingEditDocumentNormalizer::normalized(const QJsonObject &document) const {
  const auto decoded = RecordingEditDocument::fromJson(document);
  if (!decoded) return std::nullopt;
  return decoded->toJson();
}
