#include "library/CaptureLibraryPresentation.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace CaptureLibraryPresentation;

TEST(LibraryPresentationSummary, CountsVisibleAndSelected) {
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(selectionSummary(0, 0), QStringLiteral("0 captures"));
  EXPECT_EQ(selectionSummary(1, 0), QStringLiteral("1 capture"));
  EXPECT_EQ(selectionSummary(12, 1), QStringLiteral("12 captures · 1 selected"));
  EXPECT_EQ(selectionSummary(24, 3), QStringLiteral("24 captures · 3 selected"));
}

TEST(LibraryPresentationProgress, ReadingComesBeforeSorting) {
  EXPECT_EQ(indexProgressText(2, 5), QStringLiteral("Reading text in 2 captures"));
  EXPECT_EQ(indexProgressText(1, 0), QStringLiteral("Reading text in 1 capture"));
  EXPECT_EQ(indexProgressText(0, 1), QStringLiteral("Sorting 1 capture"));
  EXPECT_EQ(indexProgressText(0, 4), QStringLiteral("Sorting 4 captures"));
  EXPECT_TRUE(indexProgressText(0, 0).isEmpty());
}

TEST(LibraryPresentationActions, TitlesRoundTripAndRefuseOthers) {
  for (const auto action : {CaptureLibraryAction::open, CaptureLibraryAction::preview, CaptureLibraryAction::edit,
                            CaptureLibraryAction::rename, CaptureLibraryAction::copy, CaptureLibraryAction::exportItems,
                            CaptureLibraryAction::reveal, CaptureLibraryAction::trash}) {
    EXPECT_EQ(actionFromTitle(actionTitle(action)), action);
  }
  EXPECT_EQ(actionTitle(CaptureLibraryAction::rename), QStringLiteral("Rename…"));
  EXPECT_FALSE(actionFromTitle(QStringLiteral("Rename...")).has_value());
  EXPECT_FALSE(actionFromTitle(QStringLiteral("copy")).has_value());
}

TEST(LibraryPresentationColumns, WeightsShareTheRowLessPadding) {
  const auto widths = listColumnWidths(800);
  const std::array<qreal, 5> expected{298.2, 114.7, 149.1, 137.6, 80.3};
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(widths[k], expected[k], 0.05) << k;
  for (const qreal narrow : {20.0, 5.0, 0.0}) {
    for (const qreal width : listColumnWidths(narrow)) EXPECT_EQ(width, 0);
  }
}

CaptureLibraryItem presentationItem(int width, int height) {
  CaptureLibraryItem item;
  item.id = QStringLiteral("A");
  item.name = QStringLiteral("Glimmora_2024-01-01.png");
  item.fileURL = QUrl::fromLocalFile(QStringLiteral("/h/Glimmora_2024-01-01.png"));
  item.pixelWidth = width;
  item.pixelHeight = height;
  return item;
}

TEST(LibraryPresentationFitting, ImageIsLetterboxedAndBoxesStayOnIt) {
  // 2.9 : 1 in a 1.45 : 1 frame: bars above and below.
  const QRectF fitted = fittedImageRect(presentationItem(2900, 1000), QSizeF(145, 100));
  EXPECT_EQ(fitted, QRectF(0, 25, 145, 50));
  const QRectF box = matchBox(QRectF(0.5, 0.5, 0.2, 0.2), fitted);
  EXPECT_NEAR(box.center().y(), 25 + 0.6 * 50, 1e-9);
  EXPECT_NEAR(box.height(), 0.2 * 50 + 4, 1e-9);
  // No pixel size: the whole frame.
  EXPECT_EQ(fittedImageRect(presentationItem(0, 1080), QSizeF(145, 100)), QRectF(0, 0, 145, 100));
  // A hairline match still gets a box of 10 by 8.
  const QRectF thin = matchBox(QRectF(0.1, 0.1, 0.001, 0.0), QRectF(0, 0, 100, 100));
  EXPECT_EQ(thin.size(), QSizeF(10, 8));
}

TEST(LibraryPresentationScopes, SidebarOrderFollowsSettings) {
  const std::vector<CaptureLibraryCategoryFacet> categories{{CaptureCategory::code, 3}, {CaptureCategory::chat, 1}};
  const std::vector<CaptureLibraryAppFacet> apps{{QStringLiteral("org.term"), QStringLiteral("Terminal"), std::nullopt, 2}};
  EXPECT_EQ(sidebarScopes(true, true, true, categories, apps).size(), 4u + 2 + 1);
  const auto withoutAnalysis = sidebarScopes(false, true, true, categories, apps);
  EXPECT_EQ(withoutAnalysis.size(), 5u);
  EXPECT_FALSE(std::any_of(withoutAnalysis.cbegin(), withoutAnalysis.cend(), [](const auto &scope) { return scope.isCategory(); }));
  EXPECT_EQ(sidebarScopes(true, true, false, categories, apps).size(), 6u);
  EXPECT_EQ(sidebarScopes(false, false, false, {}, {}).size(), 4u);
}

TEST(LibraryPresentationScopes, MovingClampsAndStartsFromAllWhenOffTheList) {
  const auto all = CaptureLibraryScope::kind(CaptureLibraryFilter::all);
  const auto texts = CaptureLibraryScope::kind(CaptureLibraryFilter::texts);
  const auto code = CaptureLibraryScope::category(CaptureCategory::code);
  const std::vector<CaptureLibraryScope> scopes{all, CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots),
                                                CaptureLibraryScope::kind(CaptureLibraryFilter::recordings), texts, code};
  EXPECT_EQ(movedScope(scopes, all, -1), all);
  EXPECT_EQ(movedScope(scopes, std::nullopt, 1), scopes[1]);
  EXPECT_EQ(movedScope(scopes, code, 1), code);
  EXPECT_EQ(movedScope(scopes, texts, 1), code);
  // An application whose section is folded counts as the first position.
  EXPECT_EQ(movedScope(scopes, CaptureLibraryScope::app(QStringLiteral("gone")), -1), all);
  EXPECT_EQ(movedScope(scopes, CaptureLibraryScope::app(QStringLiteral("gone")), 2), scopes[2]);
}

TEST(LibraryPresentationScopes, TitleOfAGoneApplication) {
  EXPECT_EQ(scopeTitle(std::nullopt, {}), QStringLiteral("Everything"));
  const std::vector<CaptureLibraryAppFacet> apps{{QStringLiteral("org.term"), QStringLiteral("Terminal"), std::nullopt, 2}};
  EXPECT_EQ(scopeTitle(CaptureLibraryScope::app(QStringLiteral("org.term")), apps), QStringLiteral("Terminal"));
  EXPECT_EQ(scopeTitle(CaptureLibraryScope::app(QStringLiteral("org.gone")), apps), QStringLiteral("App"));
}

struct EmptyStateCase {
  const char *name;
  QString search;
  std::optional<CaptureLibraryScope> scope;
  const char *pose;
  std::vector<std::pair<const char *, bool>> pills;  // title, primary
};

const EmptyStateCase kEmptyStateCases[] = {
    {"search_offers_clear", QStringLiteral("zebra"), std::nullopt, "PoboComLupa", {{"Clear Search", false}}},
    {"whole_library", {}, std::nullopt, "PoboAcenando", {{"Capture Area", true}, {"Record Screen", false}}},
    {"screenshots", {}, CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots), "PoboAcenando", {{"Capture Area", true}}},
    {"recordings", {}, CaptureLibraryScope::kind(CaptureLibraryFilter::recordings), "PoboAcenando", {{"Record Screen", true}}},
    {"texts", {}, CaptureLibraryScope::kind(CaptureLibraryFilter::texts), "PoboAcenando", {{"Capture Text", true}}},
    {"category", {}, CaptureLibraryScope::category(CaptureCategory::receipt), "PoboPensando", {}},
    {"app", {}, CaptureLibraryScope::app(QStringLiteral("x")), "PoboPensando", {}},
};

class LibraryEmptyStates : public testing::TestWithParam<EmptyStateCase> {};

TEST_P(LibraryEmptyStates, PoseAndPills) {
  const auto &row = GetParam();
  const auto state = emptyState(row.search, row.scope, QStringLiteral("Receipts"));
  EXPECT_EQ(state.pose, QLatin1String(row.pose));
  ASSERT_EQ(state.pills.size(), row.pills.size());
  for (size_t i = 0; i < row.pills.size(); ++i) {
    EXPECT_EQ(state.pills[i].title, QLatin1String(row.pills[i].first));
    EXPECT_EQ(state.pills[i].isPrimary, row.pills[i].second);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryEmptyStates, testing::ValuesIn(kEmptyStateCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LibraryEmptyStateTexts, SearchTextAndScopeTitleAreQuoted) {
  EXPECT_EQ(emptyState(QStringLiteral("zebra"), std::nullopt, {}).title, QStringLiteral("I found nothing with “zebra”."));
  EXPECT_EQ(emptyState({}, CaptureLibraryScope::category(CaptureCategory::receipt), QStringLiteral("Receipts & Orders")).message,
            QStringLiteral("No captures are filed under Receipts & Orders right now."));
  EXPECT_EQ(emptyState({}, std::nullopt, {}).title, QStringLiteral("I haven't captured anything yet."));
}

TEST(LibraryPresentationOffer, SingularAndEstimate) {
  QLocale::setDefault(QLocale::c());
  EXPECT_TRUE(sortOfferMessage(1).contains(QStringLiteral("1 older capture into")));
  EXPECT_TRUE(sortOfferMessage(1).contains(QStringLiteral("About 5 minutes,")));
  EXPECT_TRUE(sortOfferMessage(40).contains(QStringLiteral("40 older captures into")));
  // 3000 × 1.3 / 60 / 5 = 13, so 65 minutes.
  EXPECT_TRUE(sortOfferMessage(3000).contains(QStringLiteral("About 1 hour, 5 minutes,"))) << qPrintable(sortOfferMessage(3000));
  // 500 captures: round(2.17) × 5 = 10 minutes.
  EXPECT_TRUE(sortOfferMessage(500).contains(QStringLiteral("About 10 minutes,")));
}

TEST(LibraryPresentationTitle, OwnNameBeatsAnalysisTitle) {
  CaptureAnalysis analysis;
  analysis.title = QStringLiteral("Invoice from Acme");
  CaptureLibraryItem generated = presentationItem(10, 10);
  generated.name = QStringLiteral("Glimmora_2024-01-01 at 10.00.00");
  auto block = titleBlock(generated, analysis);
  EXPECT_EQ(block.title, QStringLiteral("Invoice from Acme"));
  EXPECT_EQ(block.secondary, generated.name);
  EXPECT_TRUE(block.describedByAnalysis);

  CaptureLibraryItem named = generated;
  named.name = QStringLiteral("Quarterly numbers");
  block = titleBlock(named, analysis);
  EXPECT_EQ(block.title, QStringLiteral("Quarterly numbers"));
  EXPECT_EQ(block.secondary, QStringLiteral("Invoice from Acme"));
  EXPECT_FALSE(block.describedByAnalysis);

  block = titleBlock(generated, std::nullopt);
  EXPECT_EQ(block.title, generated.name);
  EXPECT_FALSE(block.secondary.has_value());
}

TEST(LibraryPresentationText, LongTextRule) {
  EXPECT_TRUE(isLongText(QString(601, QLatin1Char('a'))));
  // 600 characters in 12 lines, line feeds included.
  QStringList twelve;
  for (int i = 0; i < 12; ++i) twelve << QString(i == 0 ? 50 : 49, QLatin1Char('b'));
  ASSERT_EQ(twelve.join(QLatin1Char('\n')).size(), 600);
  EXPECT_FALSE(isLongText(twelve.join(QLatin1Char('\n'))));
  EXPECT_TRUE(isLongText((twelve << QStringLiteral("c")).join(QLatin1Char('\n'))));
  // Empty lines do not count.
  EXPECT_FALSE(isLongText(QStringLiteral("a\n\n\n\n\n\n\n\n\n\n\n\n\n\nb")));
  // Grapheme clusters, not code units: 600 flags are 2400 code units.
  QString flags;
  for (int i = 0; i < 600; ++i) flags += QStringLiteral("🇵🇹");
  EXPECT_FALSE(isLongText(flags));
}

CaptureAnalysis presentationAnalysis(const QStringList &paragraphs) {
  CaptureAnalysis analysis;
  qreal y = 0.02;
  for (const QString &text : paragraphs) {
    analysis.lines.push_back({text, QRectF(0.05, y, 0.5, 0.03)});
    y += 0.12;  // far apart: one paragraph each
  }
  return analysis;
}

TEST(LibraryPresentationParagraphs, MatchesFirstEachGroupInReadingOrder) {
  const auto analysis = presentationAnalysis({QStringLiteral("Alpha report"), QStringLiteral("Beta CAFÉ menu"),
                                              QStringLiteral("Gamma notes"), QStringLiteral("Delta café")});
  const QStringList plain = orderedParagraphs(analysis, {});
  ASSERT_EQ(plain.size(), 4);
  EXPECT_EQ(plain.front(), QStringLiteral("Alpha report"));
  const QStringList searched = orderedParagraphs(analysis, {QStringLiteral("cafe")});
  EXPECT_EQ(searched, (QStringList{QStringLiteral("Beta CAFÉ menu"), QStringLiteral("Delta café"),
                                   QStringLiteral("Alpha report"), QStringLiteral("Gamma notes")}));
}

TEST(LibraryPresentationParagraphs, TranscriptStandsInForMissingLines) {
  CaptureAnalysis analysis;
  analysis.transcript = QStringLiteral("hello from the recording");
  EXPECT_EQ(orderedParagraphs(analysis, {}), QStringList{QStringLiteral("hello from the recording")});
}

TEST(LibraryPresentationHighlights, RangesInTheOriginalText) {
  const QString text = QStringLiteral("Café and CAFE, cafe");
  const auto ranges = highlightRanges(text, {QStringLiteral("cafe")});
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(text.mid(ranges[0].first, ranges[0].second), QStringLiteral("Café"));
  EXPECT_EQ(text.mid(ranges[1].first, ranges[1].second), QStringLiteral("CAFE"));
  EXPECT_EQ(text.mid(ranges[2].first, ranges[2].second), QStringLiteral("cafe"));
  EXPECT_TRUE(highlightRanges(text, {}).empty());
}

TEST(LibraryPresentationSimilarity, KeyChangesWithPrintAndLibrarySize) {
  const CaptureLibraryItem item = presentationItem(10, 10);
  CaptureAnalysis analysis;
  EXPECT_EQ(similarityKey({item}, std::nullopt, 7), QStringLiteral("A|false|7"));
  analysis.hasFeaturePrint = true;
  EXPECT_EQ(similarityKey({item}, analysis, 8), QStringLiteral("A|true|8"));
  EXPECT_TRUE(similarityKey({item, item}, analysis, 8).isEmpty());
  EXPECT_TRUE(similarityKey({}, analysis, 8).isEmpty());
}

}  // namespace
