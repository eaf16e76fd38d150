#include "platform/UnicodeRegex.h"

#include <QList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Match = UnicodeRegex::Match;

QList<Match> allMatches(const UnicodeRegex &regex, const QString &text, std::chrono::milliseconds limit = 200ms) {
  QList<Match> matches;
  regex.forEachMatch(text, limit, [&](Match match) {
    matches.append(match);
    return true;
  });
  return matches;
}

QString emoji() { return QString::fromUcs4(U"\U0001F600"); }

TEST(UnicodeRegex, OffsetsCountUtf16UnitsPastASurrogatePair) {
  const auto mail = UnicodeRegex::compile(QStringLiteral(R"(\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}\b)"),
                                          Qt::CaseInsensitive);
  ASSERT_TRUE(mail.has_value());
  const QString text = emoji() + QStringLiteral(" a@b.de ") + emoji() + QStringLiteral("x@y.org");
  EXPECT_EQ(allMatches(*mail, text), (QList<Match>{{3, 6}, {12, 7}}));
  EXPECT_EQ(text.mid(12, 7), QStringLiteral("x@y.org"));
}

TEST(UnicodeRegex, ClassesMatchWholeCodePointsOutsideTheBasicPlane) {
  const auto symbols = UnicodeRegex::compile(QStringLiteral(R"(\p{So}+)"), Qt::CaseSensitive);
  ASSERT_TRUE(symbols.has_value());
  EXPECT_EQ(allMatches(*symbols, QStringLiteral("x") + emoji() + emoji() + QStringLiteral("y")),
            (QList<Match>{{1, 4}}));
}

TEST(UnicodeRegex, CaseSensitivityIsTheCallers) {
  const auto sensitive = UnicodeRegex::compile(QStringLiteral("abc"), Qt::CaseSensitive);
  const auto insensitive = UnicodeRegex::compile(QStringLiteral("abc"), Qt::CaseInsensitive);
  ASSERT_TRUE(sensitive.has_value() && insensitive.has_value());
  const QString text = QStringLiteral("ABC abc");
  EXPECT_EQ(allMatches(*sensitive, text), (QList<Match>{{4, 3}}));
  EXPECT_EQ(allMatches(*insensitive, text), (QList<Match>{{0, 3}, {4, 3}}));
}

TEST(UnicodeRegex, StopsWhenTheTakerSaysSo) {
  const auto digits = UnicodeRegex::compile(QStringLiteral(R"(\d+)"), Qt::CaseSensitive);
  ASSERT_TRUE(digits.has_value());
  QList<Match> taken;
  digits->forEachMatch(QStringLiteral("1 22 333"), 200ms, [&](Match match) {
    taken.append(match);
    return false;
  });
  EXPECT_EQ(taken, (QList<Match>{{0, 1}}));
}

TEST(UnicodeRegex, RefusesAnUnbalancedPattern) {
  EXPECT_FALSE(UnicodeRegex::compile(QStringLiteral("(ab"), Qt::CaseSensitive).has_value());
}

TEST(UnicodeRegex, ARunawaySearchEndsAtTheTimeLimitWithoutAMatch) {
  const auto runaway = UnicodeRegex::compile(QStringLiteral("(a+)+b"), Qt::CaseSensitive);
  ASSERT_TRUE(runaway.has_value());
  EXPECT_EQ(allMatches(*runaway, QString(40, QLatin1Char('a')), 20ms), QList<Match>{});
}

}  // namespace
