#include "recording/teleprompter/TeleprompterScriptLayout.h"
#include "recording/teleprompter/TeleprompterScriptMatcher.h"
#include "recording/teleprompter/TeleprompterScriptText.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Tokens = QStringList;

TEST(TeleprompterScriptText, SplitsAtEveryKindOfWhiteSpaceAndKeepsPunctuation) {
  const QString script = QStringLiteral("  Hello,\tworld!\r\n—\u2003wide\u2029para\u0085next  ");
  EXPECT_EQ(TeleprompterScriptText::displayWords(script),
            (QStringList{QStringLiteral("Hello,"), QStringLiteral("world!"), QStringLiteral("—"), QStringLiteral("wide"),
                         QStringLiteral("para"), QStringLiteral("next")}));
  EXPECT_TRUE(TeleprompterScriptText::displayWords(QStringLiteral(" \n\t ")).isEmpty());
}

TEST(TeleprompterScriptText, TokensKeepLettersMarksAndDigitsLowerCased) {
  const std::pair<const char *, const char *> cases[] = {
      {"don't", "dont"}, {"3.5", "35"},    {"#1", "1"},         {"…", ""},
      {"Café", "café"},  {"ÉCOLE", "école"}, {"Straße", "straße"}, {"Пример", "пример"},
  };
  for (const auto &[word, token] : cases)
    EXPECT_EQ(TeleprompterScriptText::normalize(QString::fromUtf8(word)), QString::fromUtf8(token)) << word;
  // A precomposed letter equals the letter followed by its combining mark; the bare letter does not.
  EXPECT_EQ(TeleprompterScriptText::normalize(QStringLiteral("\u00e9")),
            TeleprompterScriptText::normalize(QStringLiteral("e\u0301")));
  EXPECT_EQ(TeleprompterScriptText::normalize(QStringLiteral("\u00c9")), TeleprompterScriptText::normalize(QStringLiteral("\u00e9")));
  EXPECT_NE(TeleprompterScriptText::normalize(QStringLiteral("\u00e9")), TeleprompterScriptText::normalize(QStringLiteral("e")));
  EXPECT_EQ(TeleprompterScriptText::normalizedWords(QStringLiteral("One — two…  Three!")),
            (Tokens{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

struct MatcherCase {
  const char *script;
  Tokens spoken;
  int expected;
};

TEST(TeleprompterScriptMatcher, FollowsTheSpeakerWithinEightWordsAndNeverBack) {
  const QString eleven = QStringLiteral("w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10");
  const MatcherCase cases[] = {
      {"", {QStringLiteral("anything")}, 0},
      {"  \n ", {}, 0},
      {"Hello, world!", {}, 0},
      {"Hello, world!", {QStringLiteral("hello"), QStringLiteral("world")}, 2},
      {"One — two", {QStringLiteral("one"), QStringLiteral("two")}, 3},
      {"One — two", {QStringLiteral("one")}, 1},
      {"the cat sat on the mat", {QStringLiteral("the"), QStringLiteral("mat")}, 6},
      // A repeated word matches its nearest occurrence at or after the cursor.
      {"the cat sat on the mat", {QStringLiteral("the"), QStringLiteral("the")}, 5},
      {"the cat sat on the mat", {QStringLiteral("the"), QStringLiteral("mat"), QStringLiteral("the")}, 6},
      {"alpha beta", {QStringLiteral("um"), QStringLiteral("uh")}, 0},
      // Fillers between script words do not move the position.
      {"alpha beta gamma", {QStringLiteral("alpha"), QStringLiteral("like"), QStringLiteral("beta")}, 2},
      // A script that ends in punctuation-only words stops short of them.
      {"Done . !", {QStringLiteral("done"), QStringLiteral("extra")}, 1},
  };
  for (const auto &row : cases) {
    const TeleprompterScriptMatcher matcher(QString::fromUtf8(row.script));
    EXPECT_EQ(matcher.spokenDisplayWordCount(row.spoken), row.expected) << row.script << " / " << row.spoken.join(' ').toStdString();
  }
  const TeleprompterScriptMatcher matcher(eleven);
  EXPECT_EQ(matcher.spokenDisplayWordCount({QStringLiteral("w8")}), 0) << "the ninth word is out of reach";
  EXPECT_EQ(matcher.spokenDisplayWordCount({QStringLiteral("w7")}), 8) << "the eighth word is in reach";
  EXPECT_EQ(matcher.spokenDisplayWordCount({QStringLiteral("w7"), QStringLiteral("w2")}), 8) << "never back";
  EXPECT_EQ(matcher.spokenDisplayWordCount({QStringLiteral("w7"), QStringLiteral("w10")}), 11);
  EXPECT_EQ(matcher.spokenDisplayWordCount({QStringLiteral("w10"), QStringLiteral("w9"), QStringLiteral("w10")}), 0);
}

// Each character is 10 points wide, a space 4.
double teleprompterTestWidth(const QString &text) { return text == QStringLiteral(" ") ? 4 : 10.0 * text.size(); }

QList<QStringList> layoutTexts(const TeleprompterScriptLayout &layout) {
  QList<QStringList> lines;
  for (const auto &line : layout.lines()) {
    QStringList texts;
    for (const auto &word : line) texts.append(word.text);
    lines.append(texts);
  }
  return lines;
}

TEST(TeleprompterScriptLayout, BreaksLinesAtTheWidthAndStartsEveryParagraphAfresh) {
  // "aaaaaaaaaa" is 100 wide; two of them with a space need 204.
  const QString ten = QStringLiteral("aaaaaaaaaa");
  const auto exact = TeleprompterScriptLayout(ten + ' ' + ten, 204, teleprompterTestWidth);
  EXPECT_EQ(exact.lines().size(), 1) << "a word that ends exactly at the width stays";
  const auto over = TeleprompterScriptLayout(ten + ' ' + ten, 203.9, teleprompterTestWidth);
  EXPECT_EQ(over.lines().size(), 2);

  const TeleprompterScriptLayout paragraphs(QStringLiteral("one two\n\n\nthree\r\n"), 1000, teleprompterTestWidth);
  EXPECT_EQ(layoutTexts(paragraphs), (QList<QStringList>{{QStringLiteral("one"), QStringLiteral("two")},
                                                          {QStringLiteral("three")}}));
  EXPECT_EQ(paragraphs.lineOfWord(), (QList<int>{0, 0, 1}));
  EXPECT_EQ(paragraphs.lines()[1][0].index, 2) << "indices run on across paragraphs";

  const TeleprompterScriptLayout wide(QStringLiteral("a extraordinarily b"), 50, teleprompterTestWidth);
  EXPECT_EQ(layoutTexts(wide), (QList<QStringList>{{QStringLiteral("a")}, {QStringLiteral("extraordinarily")},
                                                    {QStringLiteral("b")}}));
  EXPECT_EQ(wide.lineOfWord(), (QList<int>{0, 1, 2}));

  const TeleprompterScriptLayout empty(QStringLiteral(" \n\n "), 100, teleprompterTestWidth);
  EXPECT_TRUE(empty.lines().isEmpty());
  EXPECT_TRUE(empty.lineOfWord().isEmpty());
}

TEST(TeleprompterScriptLayout, LayoutAndMatcherNumberTheSameWords) {
  const QString script = QStringLiteral("First line — with a dash.\nSecond: paragraph!\n\n… and more");
  const TeleprompterScriptLayout layout(script, 120, QFont(QStringLiteral("DejaVu Sans"), 20));
  qint64 expected = 0;
  const QStringList words = TeleprompterScriptText::displayWords(script);
  for (const auto &line : layout.lines()) {
    ASSERT_FALSE(line.isEmpty());
    for (const auto &word : line) {
      EXPECT_EQ(word.index, expected);
      EXPECT_EQ(word.text, words.value(expected));
      ++expected;
    }
  }
  EXPECT_EQ(expected, words.size());
  EXPECT_GT(layout.lines().size(), 2) << "a 120-point line holds only a few words at 20 points";
  const TeleprompterScriptMatcher matcher(script);
  EXPECT_EQ(matcher.spokenDisplayWordCount(TeleprompterScriptText::normalizedWords(script)), words.size());
}

}  // namespace
