#include "LocaleNameComparison.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace {

bool isPrintableAscii(const QString &text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

icu::UnicodeString unicodeString(const QString &text) {
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size())};
}

}  // namespace

struct LocaleNameComparison::Collator {
  std::unique_ptr<icu::Collator> collator;
};

LocaleNameComparison::LocaleNameComparison(const QString &locale) : m_locale(locale.toUtf8()) {
  // The locale whose collation data this one uses; an empty name is the root.
  // Reading it looks up resources only, no collation tables.
  UErrorCode status = U_ZERO_ERROR;
  UBool available = false;
  const icu::Locale equivalent =
      icu::Collator::getFunctionalEquivalent("collation", icu::Locale(m_locale.constData()), available, status);
  m_usesRootCollation = U_SUCCESS(status) && *equivalent.getName() == '\0';
}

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
