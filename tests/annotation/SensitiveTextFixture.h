#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// A capture of a few lines of monospaced text, some of them ending in a secret
// (an e-mail address, a card number, a cloud access key), made at test time
// with a bundled font so that every machine draws the same pixels.
namespace annotationtest {

struct SensitiveLine {
  QString label;
  QString secret;  // empty on a line without sensitive text
  [[nodiscard]] QString text() const;
};

[[nodiscard]] const QList<SensitiveLine> &sensitiveLines();
[[nodiscard]] QImage sensitiveFixture();
// The ink rectangle (pixels) of characters [offset, offset + length) of line `index`.
[[nodiscard]] QRectF sensitiveInk(int index, qsizetype offset, qsizetype length);

// One cover found over the fixture: its rectangle in pixels and, when known, its text.
struct FoundCover {
  QRectF pixels;
  std::optional<QString> text;
};
// Exactly one cover per secret, over the secret's ink and not over its label;
// nothing over the lines without a secret.
void expectCoversExactlyTheSecrets(const QList<FoundCover> &covers);

}  // namespace annotationtest
