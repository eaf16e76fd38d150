#include "library/CaptureLibrarySearch.h"
#include "library/LibraryPrinters.h"
#include "support/TestEnvironment.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(SearchTokens, FoldsCaseAccentsAndWidthAndSplitsOnAnySpace) {
  const QString query = QStringLiteral("  Café   \uFF21\uFF22\uFF23\n\u00C4rger ");
  EXPECT_EQ(CaptureLibrarySearch::tokens(query), (QStringList{QStringLiteral("cafe"), QStringLiteral("abc"), QStringLiteral("arger")}));
  EXPECT_TRUE(CaptureLibrarySearch::tokens(QStringLiteral("   ")).isEmpty());
  EXPECT_TRUE(CaptureLibrarySearch::tokens(QString()).isEmpty());
  EXPECT_EQ(CaptureLibrarySearch::tokens(QStringLiteral("a a")).size(), 2);
}

CaptureLibraryItem documentItem() {
  CaptureLibraryItem item;
  item.id = QStringLiteral("ID");
  item.name = QStringLiteral("Quarterly Plan");
  item.fileURL = QUrl::fromLocalFile(QStringLiteral("/h/Glimmora_2026.png"));
  item.createdAt = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
  CaptureSource source;
  source.appName = QStringLiteral("Kate");
  source.bundleIdentifier = QStringLiteral("org.kde.secretbundle");
  item.source = source;
  return item;
}

TEST(SearchDocument, HoldsNamesSourceDateAndAnalysisButNotTheBundle) {
  CaptureLibraryItem item = documentItem();
  const QString plain = CaptureLibrarySearch::document(item, std::nullopt, QTimeZone::systemTimeZone());
  EXPECT_EQ(plain, QStringLiteral("quarterly plan\nglimmora_2026.png\nscreenshot\nkate\n") +
                       QLocale().toString(QDate(2026, 3, 4), QStringLiteral("dddd MMMM yyyy")).toCaseFolded());
  EXPECT_FALSE(plain.contains(QStringLiteral("secretbundle")));
  CaptureAnalysis analysis;
  analysis.category = CaptureCategory::chat;
  analysis.keywords = {QStringLiteral("team")};
  analysis.transcript = QStringLiteral("Spoken");
  const QString withAnalysis = CaptureLibrarySearch::document(item, analysis, QTimeZone::systemTimeZone());
  // An analysis without lines still gives an empty recognised-text line before the transcript.
  EXPECT_TRUE(withAnalysis.endsWith(QStringLiteral("\nconversations\nteam\n\nspoken"))) << withAnalysis.toStdString();
  EXPECT_TRUE(CaptureLibrarySearch::matches(withAnalysis, CaptureLibrarySearch::tokens(QStringLiteral("SPOKEN plan"))));
  EXPECT_FALSE(CaptureLibrarySearch::matches(withAnalysis, CaptureLibrarySearch::tokens(QStringLiteral("plan missing"))));
}

TEST(SearchHighlights, EstimatesBoxesFromCharacterCounts) {
  const std::vector<CaptureTextLine> lines{{QStringLiteral("abab"), QRectF(0.1, 0.2, 0.4, 0.05)},
                                           {QStringLiteral("no box ab"), std::nullopt},
                                           {QStringLiteral("aaa"), QRectF(0, 0.5, 0.3, 0.1)}};
  const auto boxes = CaptureLibrarySearch::highlights(lines, {QStringLiteral("ab"), QStringLiteral("aa")}, 24);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], QRectF(0.1, 0.2, 0.2, 0.05));
  EXPECT_EQ(boxes[1], QRectF(0.3, 0.2, 0.2, 0.05));
  EXPECT_NEAR(boxes[2].width(), 0.2, 1e-9);
  EXPECT_TRUE(CaptureLibrarySearch::highlights(lines, {}, 24).empty());
}

TEST(SearchHighlights, StopsAtTheLimit) {
  std::vector<CaptureTextLine> lines;
  for (int i = 0; i < 3; ++i) lines.push_back({QStringLiteral("x x x x x x x x x x"), QRectF(0, 0.1 * i, 1, 0.05)});
  const auto boxes = CaptureLibrarySearch::highlights(lines, {QStringLiteral("x")}, 24);
  ASSERT_EQ(boxes.size(), 24u);
  EXPECT_DOUBLE_EQ(boxes.back().y(), 0.2);
}

TEST(ReadableText, ParagraphsFollowColumnsAndJoinProseOrCode) {
  auto line = [](const char *text, double x, double y) { return CaptureTextLine{QString::fromUtf8(text), QRectF(x, y, 0.3, 0.02)}; };
  // Two columns whose lines the recogniser interleaved.
  const std::vector<CaptureTextLine> lines{line("Left col multi-", 0.05, 0.10), line("Right column", 0.55, 0.10),
                                           line("line text", 0.05, 0.125),        line("continues here", 0.55, 0.125),
                                           line("12", 0.05, 0.15),                line("Far below", 0.05, 0.30),
                                           {QStringLiteral("no box"), std::nullopt}};
  EXPECT_EQ(CaptureReadableText::paragraphs(lines),
            (QStringList{QStringLiteral("Left col multiline text"), QStringLiteral("Right column continues here"),
                         QStringLiteral("Far below"), QStringLiteral("no box")}));
  const std::vector<CaptureTextLine> code{line("let a = 1;", 0.1, 0.1), line("print(a)", 0.1, 0.125), line("done", 0.1, 0.15)};
  EXPECT_EQ(CaptureReadableText::paragraphs(code), QStringList{QStringLiteral("let a = 1;\nprint(a)\ndone")});
  const std::vector<CaptureTextLine> notQuiteCode{line("one ()", 0.1, 0.1), line("two", 0.1, 0.125), line("three", 0.1, 0.15),
                                                  line("four", 0.1, 0.175)};
  EXPECT_EQ(CaptureReadableText::paragraphs(notQuiteCode), QStringList{QStringLiteral("one () two three four")});
}

struct MeaningCase {
  const char *name;
  const char *text;
  bool kept;
};

class ReadableMeaning : public testing::TestWithParam<MeaningCase> {};

TEST_P(ReadableMeaning, ShortNumbersAndSymbolsAreDropped) {
  const std::vector<CaptureTextLine> lines{{QString::fromUtf8(GetParam().text), std::nullopt}};
  EXPECT_EQ(CaptureReadableText::paragraphs(lines).size(), GetParam().kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadableMeaning,
                         testing::Values(MeaningCase{"two_digits", "12", false}, MeaningCase{"five_digits", "12345", true},
                                         MeaningCase{"date", "1/2/3", true}, MeaningCase{"letter_and_digit", "A4", true},
                                         MeaningCase{"dash", "\u2014", false}, MeaningCase{"single_letter", "x", false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
