#pragma once

#include <QFuture>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;
class QUrl;
struct RecognizedTextLine;

// One sensitive stretch of recognised text and where it lies: unit image
// coordinates (0 to 1 across the upright image, origin top left, y down),
// always inside the unit square, at least 0.001 wide and high.
struct SmartRedactionRegion {
  QString text;
  QRectF bounds;

  bool operator==(const SmartRedactionRegion &) const = default;
};

// Finds sensitive text in an image file: e-mail and web addresses, IPv4
// addresses, phone and card numbers, service keys, long opaque tokens and the
// value after a credential keyword. The image is decoded upright (its
// orientation tag applied), like everywhere else in the editor. No state, no
// settings; nothing is written.
namespace SmartRedactionRecognizer {

// The cancellation of one run, shared by the caller and the worker. Once
// cancelled it stays cancelled; the recogniser polls it while it works.
// Thread-safety: every member may be called from any thread.
class RecognitionCancellation final {
public:
  void cancel() { m_cancelled.store(true); }
  [[nodiscard]] bool isCancelled() const { return m_cancelled.load(); }

private:
  std::atomic<bool> m_cancelled{false};
};

// A stretch of a string in UTF-16 code units.
struct TextRange {
  qsizetype location = 0;
  qsizetype length = 0;

  [[nodiscard]] qsizetype end() const { return location + length; }
  bool operator==(const TextRange &) const = default;
};

// How long one rule may work on one line before it gives up on the rest of
// that line (the finds so far are kept). Patterns such as the phone rule
// backtrack quadratically over long runs of digits and separators.
inline constexpr int kRuleTimeLimitMilliseconds = 200;

// Recognises `image` on `pool`. Never fails: an unreadable file, an image
// without text, a failed and a cancelled recognition all give an empty list.
// A cancellation that arrives after the recognition finished does not empty
// the result: callers check their own state when it arrives.
[[nodiscard]] QFuture<QList<SmartRedactionRegion>> sensitiveRegions(
    QThreadPool &pool, const QUrl &image, std::shared_ptr<RecognitionCancellation> cancellation);

// The same work on the calling thread.
[[nodiscard]] QList<SmartRedactionRegion> recognizeSensitiveRegions(const QUrl &image,
                                                                    const RecognitionCancellation &cancellation);

// The regions of recognised lines of an image of `imagePixelSize`: one per
// merged sensitive stretch of each line, enlarged by the margins, clipped to
// the image, near-duplicates removed.
[[nodiscard]] QList<SmartRedactionRegion> regionsOfLines(const std::vector<RecognizedTextLine> &lines,
                                                         QSize imagePixelSize);

// The sensitive stretches of a string, ascending, neither overlapping nor touching.
[[nodiscard]] QList<TextRange> sensitiveRanges(const QString &text);
// The value after the first credential keyword and its colon or equals sign.
[[nodiscard]] std::optional<TextRange> secretValueRange(const QString &text);
// Sorted by location; overlapping and touching ranges become one. Ranges whose
// ends fall inside a surrogate pair, or outside the string, are dropped.
[[nodiscard]] QList<TextRange> mergedRanges(QList<TextRange> ranges, const QString &text);
// Drops each region that overlaps one already kept by at least 85 % of the
// smaller one's area.
[[nodiscard]] QList<SmartRedactionRegion> uniqued(const QList<SmartRedactionRegion> &regions);
// The margin added on each side of a region: 6 pixels across and 4 down,
// expressed as fractions of the image and limited to 0.002 ... 0.012.
[[nodiscard]] QSizeF normalizedPadding(QSize imagePixelSize);

// 8 to 15 numeric characters.
[[nodiscard]] bool isLikelyPhoneNumber(const QString &text);
// 13 to 19 digits passing the Luhn check.
[[nodiscard]] bool isLikelyPaymentCard(const QString &text);
// At least 24 characters with a letter and a number, and not too many hyphens
// and underscores (at most the larger of 6 and a eighth of the length).
[[nodiscard]] bool isLikelyOpaqueToken(const QString &text);
// The mod-10 check; an empty list passes.
[[nodiscard]] bool luhnCheck(const QList<int> &digits);

}  // namespace SmartRedactionRecognizer
