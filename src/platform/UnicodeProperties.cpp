#include "UnicodeProperties.h"

#include <unicode/uchar.h>

namespace UnicodeProperties {

std::optional<double> numericValue(char32_t codePoint) {
  const double value = u_getNumericValue(UChar32(codePoint));
  if (value == U_NO_NUMERIC_VALUE) return std::nullopt;
  return value;
}

}  // namespace UnicodeProperties
