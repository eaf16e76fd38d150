#pragma once

#include <QJsonObject>

#include <optional>

// How an edit document is read before two of them are compared: the Studio
// decodes and encodes again, so that documents that differ only in how they
// were written compare equal. Nothing means undecodable. Any thread.
class EditDocumentNormalizer {
public:
  virtual ~EditDocumentNormalizer() = default;
  [[nodiscard]] virtual std::optional<QJsonObject> normalized(const QJsonObject &document) const = 0;
};
