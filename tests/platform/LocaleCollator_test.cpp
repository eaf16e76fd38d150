#include "platform/LocaleCollator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct OrderCase {
  const char *name;
  const char *locale;
  const char16_t *a;
  const char16_t *b;
  bool aFirst;
  bool bFirst;
};

// Secondary strength: letter case ties, an accent does not; digit runs by value.
const OrderCase kOrderCases[] = {
    {"case_alone_ties", "en_US", u"a.png", u"A.png", false, false},
    {"accent_after_plain", "en_US", u"e.png", u"\u00e9.png", true, false},
    {"accent_counts_though_case_differs", "en_US", u"Resume", u"r\u00e9sum\u00e9", true, false},
    {"accent_before_next_letter", "en_US", u"\u00e9a", u"eb", true, false},
    {"digit_runs_by_value", "en_US", u"img2.png", u"img10.png", true, false},
    {"leading_zero_digit_run", "en_US", u"img007", u"img8", true, false},
    {"root_puts_o_umlaut_beside_o", "en_US", u"\u00f6", u"z", true, false},
    {"swedish_puts_o_umlaut_after_z", "sv_SE", u"z", u"\u00f6", true, false},
};

class LocaleCollatorOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(LocaleCollatorOrder, SortsAsTheLocale) {
  const OrderCase &c = GetParam();
  const LocaleCollator collator(QString::fromLatin1(c.locale));
  ASSERT_TRUE(collator.isValid());
  const QString a = QString::fromUtf16(c.a);
  const QString b = QString::fromUtf16(c.b);
  EXPECT_EQ(collator.less(a, b), c.aFirst);
  EXPECT_EQ(collator.less(b, a), c.bFirst);
}

INSTANTIATE_TEST_SUITE_P(Names, LocaleCollatorOrder, testing::ValuesIn(kOrderCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
