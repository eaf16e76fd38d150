#include "LocaleNameComparison.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace {

bool isPrintableAscii(const QString &text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// Languages whose every locale collates as the root does in ICU, but for
// the exceptions below. Told by the name alone: asking ICU, even for its
// resource tables, touches as much of its code and data as the collator.
constexpr const char *kRootCollationLanguages[] = {"C",  "ca", "de", "en", "eu", "fr",
                                                    "ga", "id", "it", "ms", "nl", "pt", "sw"};
constexpr const char *kTailoredLocales[] = {"en_US_POSIX", "fr_CA"};

icu::UnicodeString unicodeString(const QString &text) {
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size())};
}

}  // namespace

bool LocaleNameComparison::collatesAsTheRoot(const QString &locale) {
  const QString language = locale.section(QLatin1Char('_'), 0, 0);
  const auto named = [&](const char *name) { return locale == QLatin1String(name); };
  const auto speaks = [&](const char *name) { return language == QLatin1String(name); };
  return std::none_of(std::begin(kTailoredLocales), std::end(kTailoredLocales), named) &&
         std::any_of(std::begin(kRootCollationLanguages), std::end(kRootCollationLanguages), speaks);
}

struct LocaleNameComparison::Collator {
  std::unique_ptr<icu::Collator> collator;
};

LocaleNameComparison::LocaleNameComparison(const QString &locale)
    : m_locale(locale.toUtf8()), m_usesRootCollation(collatesAsTheRoot(locale)) {}

LocaleNameComparison::~LocaleNameComparison() = default;

bool LocaleNameComparison::same(const QString &a, const QString &b) {
  if (m_usesRootCollation && isPrintableAscii(a) && isPrintableAscii(b))
    return a.compare(b, Qt::CaseInsensitive) == 0;
  return sameByCollator(a, b);
}

bool LocaleNameComparison::sameByCollator(const QString &a, const QString &b) {
  if (!m_collatorMade) {
    m_collatorMade = true;
    m_collator = std::make_unique<Collator>();
    UErrorCode status = U_ZERO_ERROR;
    m_collator->collator.reset(icu::Collator::createInstance(icu::Locale(m_locale.constData()), status));
    if (U_FAILURE(status)) m_collator->collator.reset();
    // Primary strength ignores letter case and accents, nothing else.
    if (m_collator->collator) m_collator->collator->setStrength(icu::Collator::PRIMARY);
  }
  if (!m_collator->collator) return a.compare(b, Qt::CaseInsensitive) == 0;
  UErrorCode status = U_ZERO_ERROR;
  return m_collator->collator->compare(unicodeString(a), unicodeString(b), status) == UCOL_EQUAL && U_SUCCESS(status);
}
