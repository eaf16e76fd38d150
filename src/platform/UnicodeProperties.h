#pragma once

#include <optional>

// Properties of code points from the Unicode character database.
namespace UnicodeProperties {

// The numeric value of a code point (7 for "7" and "٧", 0.5 for "½"); empty
// for one without.
[[nodiscard]] std::optional<double> numericValue(char32_t codePoint);

}  // namespace UnicodeProperties
