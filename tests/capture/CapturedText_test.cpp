#include "capture/CapturedText.h"

#include <gtest/gtest.h>

namespace {

struct SummaryCase {
  const char *name;
  const char16_t *text;
  int limit;
  const char16_t *expected;
};

const SummaryCase kSummaries[] = {
    {"empty_lines_then_spaced_words", u"\n\n  two   words  \nsecond", 60, u"two words"},
    {"truncated_with_ellipsis", u"\n\n  abcdefgh   words\nx", 5, u"abcd…"},
    {"exactly_the_limit", u"abcde", 5, u"abcde"},
    {"carriage_returns_and_separators", u"\r\nfirst\u2028second", 60, u"first"},
    {"only_whitespace_lines", u"   \n\t", 10, u""},
    {"limit_one", u"hello", 1, u"…"},
    {"combining_marks_count_once", u"e\u0301e\u0301e\u0301e\u0301", 3, u"e\u0301e\u0301…"},
    {"tabs_collapse", u"a\t\tb", 10, u"a b"},
};

class CapturedTextSummary : public testing::TestWithParam<SummaryCase> {};

}  // namespace

TEST_P(CapturedTextSummary, OneCollapsedLine) {
  EXPECT_EQ(CapturedText::summary(QString::fromUtf16(GetParam().text), GetParam().limit),
            QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CapturedTextSummary, testing::ValuesIn(kSummaries),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CapturedTextHost, DropsOnlyALowerCaseWww) {
  EXPECT_EQ(CapturedText::host(QStringLiteral("https://www.example.com/a?b")), QStringLiteral("example.com"));
  EXPECT_EQ(CapturedText::host(QStringLiteral("https://WWW.Example.com/")), QStringLiteral("WWW.Example.com"));
  EXPECT_EQ(CapturedText::host(QStringLiteral("http://user:pw@docs.example.org:8080/x")), QStringLiteral("docs.example.org"));
  EXPECT_EQ(CapturedText::host(QStringLiteral("https://wwwexample.com")), QStringLiteral("wwwexample.com"));
  EXPECT_FALSE(CapturedText::host(QStringLiteral("not a url at all")).has_value());
  EXPECT_FALSE(CapturedText::host(QStringLiteral("mailto:someone@example.com")).has_value());
}
