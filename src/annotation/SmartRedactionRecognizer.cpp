#include "SmartRedactionRecognizer.h"

#include "annotation/AnnotationLog.h"
#include "capture/TextSymbols.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/UnicodeProperties.h"
#include "platform/UnicodeRegex.h"

#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <functional>

namespace SmartRedactionRecognizer {

namespace {

struct RegexRule {
  const char16_t *pattern;
  std::function<bool(const QString &)> accepts;
};

bool always(const QString &) { return true; }

// Four dot-separated parts, each a number 0 to 255 in ASCII digits.
bool isIPv4Address(const QString &text) {
  const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (parts.size() != 4) return false;
  for (const QString &part : parts) {
    if (part.isEmpty() || part.size() > 3) return false;
    int value = 0;
    for (const QChar c : part) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      value = value * 10 + (c.unicode() - '0');
    }
    if (value > 255) return false;
  }
  return true;
}

// The rule table, in the order the rules are applied. Every pattern is
// matched case-insensitively.
const std::vector<RegexRule> &regexRules() {
  static const std::vector<RegexRule> rules{
      // E-mail address.
      {uR"(\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}\b)", always},
      // Web address with a scheme, then without one.
      {uR"(\bhttps?://[^\s<>"']+)", always},
      {uR"(\bwww\.[^\s<>"']+)", always},
      // IPv4 address.
      {uR"(\b\d{1,3}(?:\.\d{1,3}){3}\b)", isIPv4Address},
      // Phone number.
      {uR"(\b(?:\+?\d[\d\s().-]{7,}\d)\b)", isLikelyPhoneNumber},
      // Payment card number.
      {uR"(\b(?:\d[ -]*?){13,19}\b)", isLikelyPaymentCard},
      // Three runs joined by full stops, as signed web tokens are.
      {uR"(\b[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+\b)", always},
      // Keys and tokens of known services, by their published prefixes:
      // secret, publishable and restricted API keys; personal access, OAuth,
      // user-to-server and fine-grained personal access tokens; chat tokens
      // with their type marks; long-term and temporary cloud access key ids;
      // cloud API keys and OAuth access tokens.
      {uR"(\b(?:sk_|pk_|rk_|ghp_|gho_|ghu_|github_pat_|xox[abprs]?|AKIA|ASIA|AIza|ya29\.?)[A-Za-z0-9_-]{8,}\b)",
       always},
      // Long opaque token.
      {uR"(\b[A-Za-z0-9_-]{24,}\b)", isLikelyOpaqueToken},
  };
  return rules;
}

constexpr char16_t kSecretPattern[] =
    uR"(\b(password|passcode|secret|api\s*key|access\s*key|client\s*secret|private\s*key|authorization|bearer|token)\b\s*[:=]\s*\S+)";

std::optional<UnicodeRegex> compiled(const char16_t *pattern) {
  return UnicodeRegex::compile(QString::fromUtf16(pattern), Qt::CaseInsensitive);
}

// The matches of a pattern over the whole text, each offered to `take`
// (which returns false to stop). The matcher's own limit bounds each search;
// the clock bounds the rule over the whole line.
void forEachMatch(const UnicodeRegex &pattern, const QString &text, const std::function<bool(TextRange)> &take) {
  pattern.forEachMatch(text, std::chrono::milliseconds(kRuleTimeLimitMilliseconds),
                       [&take](UnicodeRegex::Match match) { return take(TextRange{match.start, match.length}); });
}

// A UTF-16 offset that does not split a surrogate pair.
bool isCharacterBoundary(const QString &text, qsizetype offset) {
  if (offset < 0 || offset > text.size()) return false;
  if (offset == 0 || offset == text.size()) return true;
  return !(text.at(offset - 1).isHighSurrogate() && text.at(offset).isLowSurrogate());
}

bool isConvertible(const QString &text, TextRange range) {
  return range.length >= 0 && isCharacterBoundary(text, range.location) && isCharacterBoundary(text, range.end());
}

// The numeric values of the text's characters that have one, by code point.
QList<double> numericValues(const QString &text) {
  QList<double> values;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t codePoint = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    if (const auto value = UnicodeProperties::numericValue(codePoint)) values.append(*value);
  }
  return values;
}

double area(const QRectF &rect) {
  const double width = rect.width() > 0 ? rect.width() : 0;
  const double height = rect.height() > 0 ? rect.height() : 0;
  return width * height;
}

}  // namespace

bool luhnCheck(const QList<int> &digits) {
  int sum = 0;
  bool doubled = false;
  for (auto it = digits.crbegin(); it != digits.crend(); ++it) {
    int digit = *it;
    if (doubled) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

bool isLikelyPhoneNumber(const QString &text) {
  const qsizetype count = numericValues(text).size();
  return count >= 8 && count <= 15;
}

bool isLikelyPaymentCard(const QString &text) {
  QList<int> digits;
  for (const double value : numericValues(text))
    if (value >= 0 && value == std::floor(value) && value < 1e9) digits.append(int(value));
  return digits.size() >= 13 && digits.size() <= 19 && luhnCheck(digits);
}

bool isLikelyOpaqueToken(const QString &text) {
  bool hasLetter = false;
  bool hasNumber = false;
  qsizetype joiners = 0;
  for (const QChar c : text) {
    hasLetter = hasLetter || c.isLetter();
    hasNumber = hasNumber || c.isNumber();
    if (c == QLatin1Char('-') || c == QLatin1Char('_')) ++joiners;
  }
  return hasLetter && hasNumber && text.size() >= 24 && joiners <= std::max<qsizetype>(6, text.size() / 8);
}

std::optional<TextRange> secretValueRange(const QString &text) {
  const auto pattern = compiled(kSecretPattern);
  if (!pattern) return std::nullopt;
  std::optional<TextRange> match;
  forEachMatch(*pattern, text, [&](TextRange range) {
    match = range;
    return false;
  });
  if (!match || !isConvertible(text, *match)) return std::nullopt;
  qsizetype sign = -1;
  for (qsizetype i = match->location; i < match->end(); ++i) {
    if (text.at(i) == QLatin1Char(':') || text.at(i) == QLatin1Char('=')) {
      sign = i;
      break;
    }
  }
  if (sign < 0) return match;
  qsizetype valueStart = sign + 1;
  while (valueStart < match->end() && text.at(valueStart).isSpace()) ++valueStart;
  if (valueStart == match->end()) valueStart = sign + 1;
  if (valueStart < match->end()) return TextRange{valueStart, match->end() - valueStart};
  return match;
}

QList<TextRange> mergedRanges(QList<TextRange> ranges, const QString &text) {
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const TextRange &a, const TextRange &b) { return a.location < b.location; });
  QList<TextRange> merged;
  for (const TextRange &range : ranges) {
    if (!merged.isEmpty() && merged.last().end() >= range.location) {
      TextRange &last = merged.last();
      last.length = std::max(last.end(), range.end()) - last.location;
    } else {
      merged.append(range);
    }
  }
  QList<TextRange> result;
  for (const TextRange &range : merged)
    if (isConvertible(text, range)) result.append(range);
  return result;
}

QList<TextRange> sensitiveRanges(const QString &text) {
  QList<TextRange> ranges;
  for (const RegexRule &rule : regexRules()) {
    const auto pattern = compiled(rule.pattern);
    if (!pattern) continue;
    forEachMatch(*pattern, text, [&](TextRange range) {
      if (isConvertible(text, range) && rule.accepts(text.mid(range.location, range.length))) ranges.append(range);
      return true;
    });
  }
  if (const auto secret = secretValueRange(text)) ranges.append(*secret);
  return mergedRanges(std::move(ranges), text);
}

QSizeF normalizedPadding(QSize imagePixelSize) {
  auto margin = [](int pixels, double wanted) {
    if (pixels <= 1) return 0.012;
    return std::clamp(wanted / pixels, 0.002, 0.012);
  };
  return {margin(imagePixelSize.width(), 6), margin(imagePixelSize.height(), 4)};
}

QList<SmartRedactionRegion> uniqued(const QList<SmartRedactionRegion> &regions) {
  QList<SmartRedactionRegion> kept;
  for (const SmartRedactionRegion &region : regions) {
    const bool duplicate = std::any_of(kept.cbegin(), kept.cend(), [&](const SmartRedactionRegion &other) {
      const double overlap = area(region.bounds.intersected(other.bounds));
      return overlap >= 0.85 * std::min(area(region.bounds), area(other.bounds));
    });
    if (!duplicate) kept.append(region);
  }
  return kept;
}

QList<SmartRedactionRegion> regionsOfLines(const std::vector<RecognizedTextLine> &lines, QSize imagePixelSize) {
  const QSizeF padding = normalizedPadding(imagePixelSize);
  const QRectF unitSquare(0, 0, 1, 1);
  QList<SmartRedactionRegion> regions;
  for (const RecognizedTextLine &line : lines) {
    for (const TextRange &range : sensitiveRanges(line.text)) {
      // A stretch the recogniser gave no boxes for is covered with its whole
      // line: over-covering beats leaving it readable.
      QRectF box = line.boundsOfRange(range.location, range.length).value_or(line.bounds).normalized();
      box.adjust(-padding.width(), -padding.height(), padding.width(), padding.height());
      box = box.intersected(unitSquare).normalized();
      if (!(box.width() >= 0.001) || !(box.height() >= 0.001)) continue;
      regions.append(SmartRedactionRegion{line.text.mid(range.location, range.length), box});
    }
  }
  return uniqued(regions);
}

QList<SmartRedactionRegion> recognizeSensitiveRegions(const QUrl &imageURL,
                                                      const RecognitionCancellation &cancellation) {
  if (cancellation.isCancelled()) return {};
  const QImage image = ScreenshotImageLoader::fullResolutionImage(imageURL);
  if (image.isNull()) {
    logLine(lcAnnotation, QStringLiteral("No text was searched: %1 is no readable image").arg(imageURL.toLocalFile()));
    return {};
  }
  const auto lines = TextSymbols::recognizeLines(image, [&cancellation] { return cancellation.isCancelled(); });
  if (cancellation.isCancelled()) return {};
  return regionsOfLines(lines, image.size());
}

QFuture<QList<SmartRedactionRegion>> sensitiveRegions(QThreadPool &pool, const QUrl &image,
                                                      std::shared_ptr<RecognitionCancellation> cancellation) {
  if (!cancellation) cancellation = std::make_shared<RecognitionCancellation>();
  return QtConcurrent::run(&pool,
                           [image, cancellation] { return recognizeSensitiveRegions(image, *cancellation); });
}

}  // namespace SmartRedactionRecognizer
