#include "platform/UnicodeProperties.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct NumericCase {
  const char *name;
  char32_t codePoint;
  std::optional<double> value;
};

const NumericCase kNumericCases[] = {
    {"ascii_digit", U'7', 7.0},
    {"arabic_indic_digit", U'\u0667', 7.0},
    {"vulgar_fraction", U'\u00bd', 0.5},
    {"roman_numeral", U'\u216b', 12.0},
    {"double_struck_zero_outside_the_basic_plane", U'\U0001D7D8', 0.0},
    {"letter", U'x', std::nullopt},
    {"lone_surrogate", U'\xd83d', std::nullopt},
};

class UnicodeNumericValue : public testing::TestWithParam<NumericCase> {};

TEST_P(UnicodeNumericValue, IsTheCharacterDatabases) {
  EXPECT_EQ(UnicodeProperties::numericValue(GetParam().codePoint), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(CodePoints, UnicodeNumericValue, testing::ValuesIn(kNumericCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
