#pragma once

// Edit documents read without the Studio's decoder.
#include "recording/EditDocumentNormalizer.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace testsupport {

// A JSON object that holds its required "style" object, taken as written;
// anything else is undecodable.
class FakeEditDocumentNormalizer : public EditDocumentNormalizer {
public:
  [[nodiscard]] std::optional<QJsonObject> normalized(const QJsonObject &document) const override {
    if (!document.value(QStringLiteral("style")).isObject()) return std::nullopt;
    return document;
  }
};

// The same, filling in the default zoom as a decoder fills in defaults: two
// documents that differ only in spelling it out read as the same edit.
class ZoomFillingEditDocumentNormalizer final : public FakeEditDocumentNormalizer {
public:
  [[nodiscard]] std::optional<QJsonObject> normalized(const QJsonObject &document) const override {
    QJsonObject filled = document;
    if (!filled.contains(QStringLiteral("zoom"))) filled.insert(QStringLiteral("zoom"), 1);
    return filled;
  }
};

}  // namespace testsupport
