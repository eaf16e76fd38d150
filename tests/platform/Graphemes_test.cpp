#include "platform/Graphemes.h"

#include <gtest/gtest.h>

namespace {

struct GraphemeCase {
  const char *name;
  QString text;
  qsizetype count;
  // The first two characters.
  QString firstTwo;
};

class GraphemeCounting : public testing::TestWithParam<GraphemeCase> {};

}  // namespace

TEST_P(GraphemeCounting, CountsAndCutsWholeCharacters) {
  EXPECT_EQ(Graphemes::count(GetParam().text), GetParam().count);
  EXPECT_EQ(Graphemes::prefix(GetParam().text, 2), GetParam().firstTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphemeCounting,
    testing::Values(GraphemeCase{"empty", QString(), 0, QString()},
                    GraphemeCase{"ascii", QStringLiteral("abc"), 3, QStringLiteral("ab")},
                    // e + combining acute accent is one character of two code units.
                    GraphemeCase{"combining_accent", QStringLiteral("e\u0301xy"), 3, QStringLiteral("e\u0301x")},
                    // A surrogate pair and a family joined by zero-width joiners.
                    GraphemeCase{"emoji", QStringLiteral("\U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467!"), 3,
                                 QStringLiteral("\U0001F600\U0001F468\u200D\U0001F469\u200D\U0001F467")},
                    GraphemeCase{"flag_pair", QStringLiteral("\U0001F1E9\U0001F1EAz"), 2,
                                 QStringLiteral("\U0001F1E9\U0001F1EAz")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Graphemes, PrefixBeyondTheEndOrOfNothing) {
  const QString text = QStringLiteral("\U0001F600a");
  EXPECT_EQ(Graphemes::prefix(text, 9), text);
  EXPECT_EQ(Graphemes::prefix(text, 0), QString());
  EXPECT_EQ(Graphemes::prefix(text, 1), QStringLiteral("\U0001F600"));
  EXPECT_EQ(Graphemes::starts(text), (QList<qsizetype>{0, 2}));
}
