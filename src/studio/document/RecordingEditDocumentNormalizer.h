#pragma once

#include "recording/EditDocumentNormalizer.h"

// Reads an edit document as the Studio does and writes it again. Stateless;
// any thread.
class RecordingEditDocumentNormalizer final : public EditDocumentNormalizer {
public:
  [[nodiscard]] std::optional<QJsonObject> normalized(const QJsonObject &document) const override;
};
