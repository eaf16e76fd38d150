#include "LocaleCollator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString unicodeString(const QString &text) {
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<int32_t>(text.size())};
}

}  // namespace

struct LocaleCollator::Private {
  std::unique_ptr<icu::Collator> collator;
};

LocaleCollator::LocaleCollator(const QString &locale) : d(std::make_unique<Private>()) {
  UErrorCode status = U_ZERO_ERROR;
  d->collator.reset(icu::Collator::createInstance(icu::Locale(locale.toUtf8().constData()), status));
  if (U_FAILURE(status) || !d->collator) {
    d->collator.reset();
    return;
  }
  d->collator->setStrength(icu::Collator::SECONDARY);
  d->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

LocaleCollator::~LocaleCollator() = default;

bool LocaleCollator::isValid() const { return d->collator != nullptr; }

bool LocaleCollator::less(const QString &a, const QString &b) const {
  if (!d->collator) return false;
  UErrorCode status = U_ZERO_ERROR;
  return d->collator->compare(unicodeString(a), unicodeString(b), status) == UCOL_LESS;
}
