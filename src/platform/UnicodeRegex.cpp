#include "UnicodeRegex.h"

#include <QElapsedTimer>

#include <unicode/regex.h>
#include <unicode/unistr.h>

struct UnicodeRegex::Private {
  std::unique_ptr<icu::RegexPattern> pattern;
};

std::optional<UnicodeRegex> UnicodeRegex::compile(const QString &pattern, Qt::CaseSensitivity sensitivity) {
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  const uint32_t flags = sensitivity == Qt::CaseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
  const icu::UnicodeString source(reinterpret_cast<const char16_t *>(pattern.utf16()), int32_t(pattern.size()));
  auto d = std::make_unique<Private>();
  d->pattern.reset(icu::RegexPattern::compile(source, flags, parseError, status));
  if (U_FAILURE(status) || !d->pattern) return std::nullopt;
  return UnicodeRegex(std::move(d));
}

UnicodeRegex::UnicodeRegex(std::unique_ptr<Private> d) : d(std::move(d)) {}
UnicodeRegex::UnicodeRegex(UnicodeRegex &&) noexcept = default;
UnicodeRegex &UnicodeRegex::operator=(UnicodeRegex &&) noexcept = default;
UnicodeRegex::~UnicodeRegex() = default;

void UnicodeRegex::forEachMatch(const QString &text, std::chrono::milliseconds limit,
                                const std::function<bool(Match)> &take) const {
  // ICU's offsets are UTF-16 units, as QString's are.
  const icu::UnicodeString unicode(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(d->pattern->matcher(unicode, status));
  if (U_FAILURE(status) || !matcher) return;
  // The matcher's steps are of the order of a millisecond each.
  matcher->setTimeLimit(int32_t(limit.count()), status);
  if (U_FAILURE(status)) return;
  QElapsedTimer clock;
  clock.start();
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) return;
    if (!take(Match{start, end - start})) return;
    if (clock.elapsed() > limit.count()) return;
  }
}
