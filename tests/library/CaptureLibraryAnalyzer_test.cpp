#include "library/InterfaceCaptures.h"
#include "library/LibraryPrinters.h"
#include "support/FakeLibraryServices.h"
#include "support/TestEnvironment.h"
#include "library/CaptureFeaturePrint.h"
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibrarySearch.h"
#include "library/CaptureTextPreparation.h"
#include "library/widgets/CaptureLibraryHookup.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class AnalyzerTest : public testing::Test {
protected:
  void SetUp() override {
    services.recognize = &CaptureLibraryHookup::recognizeLines;
    folder = testsupport::sandboxHome() + QStringLiteral("/analyzer");
    QDir().mkpath(folder);
  }
  CaptureLibraryItem imageItem(const QImage &image, const QString &name) {
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path));
    CaptureLibraryItem item;
    item.id = name;
    item.name = name;
    item.fileURL = QUrl::fromLocalFile(path);
    item.thumbnailKey = path + QStringLiteral(":1.0");
    return item;
  }
  QString folder;
  testsupport::FakeLibraryPictures services;
};

QString analysisText(const std::optional<CaptureLibraryAnalyzer::Result> &result) {
  return result ? result->analysis.text().toLower() : QString();
}

struct ThemeCase {
  const char *name;
  bool dark;
  int pixelSize;
};

class AnalyzerReadsInterfaceText : public AnalyzerTest, public testing::WithParamInterface<ThemeCase> {};

TEST_P(AnalyzerReadsInterfaceText, FindsEveryWordInBothThemes) {
  const QStringList words{QStringLiteral("Invoice"), QStringLiteral("Settings"), QStringLiteral("Kettle"), QStringLiteral("Harbour")};
  const auto item = imageItem(InterfaceCaptures::make({words, GetParam().dark, GetParam().pixelSize}), QString::fromLatin1(GetParam().name));
  const auto result = CaptureLibraryAnalyzer::read(services, item, std::nullopt);
  ASSERT_TRUE(result);
  for (const QString &word : words) EXPECT_TRUE(analysisText(result).contains(word.toLower())) << word.toStdString() << " in " << analysisText(result).toStdString();
  EXPECT_EQ(result->analysis.fingerprint, item.thumbnailKey);
  EXPECT_EQ(result->analysis.classifier, CaptureAnalysis::Classifier::rules);
  EXPECT_TRUE(result->analysis.hasFeaturePrint);
  for (const CaptureTextLine &line : result->analysis.lines) {
    ASSERT_TRUE(line.box);
    EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(*line.box)) << line.text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, AnalyzerReadsInterfaceText,
                         testing::Values(ThemeCase{"light_11px", false, 11}, ThemeCase{"dark_11px", true, 11},
                                         ThemeCase{"light_16px", false, 16}, ThemeCase{"dark_28px", true, 28}),
                         [](const auto &info) { return std::string(info.param.name); });


class AnalyzerReadsAFullScreen : public AnalyzerTest, public testing::WithParamInterface<bool> {};

// A whole screen of a document window: every word is found by a library
// search, and every drawn line comes back as one line, words in order.
TEST_P(AnalyzerReadsAFullScreen, EveryWordIsFoundAndEveryLineKept) {
  const InterfaceCaptures::Page page = InterfaceCaptures::page(GetParam());
  const auto item = imageItem(page.image, GetParam() ? QStringLiteral("page-dark") : QStringLiteral("page-light"));
  const auto result = CaptureLibraryAnalyzer::read(services, item, std::nullopt);
  ASSERT_TRUE(result);
  const QString document = CaptureLibrarySearch::document(item, result->analysis, QTimeZone::systemTimeZone());
  for (const QString &word : page.words())
    EXPECT_TRUE(CaptureLibrarySearch::matches(document, CaptureLibrarySearch::tokens(word))) << word.toStdString();
  QStringList read;
  for (const CaptureTextLine &line : result->analysis.lines) read << line.text;
  for (const QString &line : page.sidebar + page.lines + page.terminal)
    EXPECT_TRUE(read.contains(line)) << line.toStdString() << "\nread:\n" << read.join(QLatin1Char('\n')).toStdString();
  // The inspector's paragraphs keep each line whole; the sidebar's entries
  // are paragraphs of their own.
  const QStringList paragraphs = CaptureReadableText::paragraphs(result->analysis.lines);
  for (const QString &line : page.lines)
    EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(), [&](const QString &p) { return p.contains(line); }))
        << line.toStdString();
  for (const QString &entry : page.sidebar) EXPECT_TRUE(paragraphs.contains(entry)) << entry.toStdString();
  // Lines of the column keep their order from the top.
  qsizetype previous = -1;
  for (const QString &line : page.lines) {
    const qsizetype at = read.indexOf(line);
    if (at < 0) continue;
    EXPECT_GT(at, previous) << line.toStdString();
    previous = at;
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, AnalyzerReadsAFullScreen, testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "dark" : "light"); });

TEST(TextPreparation, BlocksCoverTheTextAndNothingElse) {
  const InterfaceCaptures::Page page = InterfaceCaptures::page(false);
  const auto blocks = CaptureTextPreparation::textBlocks(page.image);
  ASSERT_FALSE(blocks.empty());
  // The column, the sidebar and the terminal pane each lie in a block; the
  // empty right half of the screen in none.
  auto covered = [&](QPoint point) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const QRect &block) { return block.contains(point); });
  };
  EXPECT_TRUE(covered({360, 125}));   // the heading
  EXPECT_TRUE(covered({60, 130}));    // "Shipments"
  EXPECT_TRUE(covered({380, 520}));   // the terminal's first line
  EXPECT_FALSE(covered({1500, 600}));
  qint64 area = 0;
  for (const QRect &block : blocks) area += qint64(block.width()) * block.height();
  EXPECT_LT(area, qint64(1920) * 1080 / 3);
  // A photograph and a blank screen hold no text.
  EXPECT_TRUE(CaptureTextPreparation::textBlocks(InterfaceCaptures::photo({1920, 1080})).empty());
  QImage blank(1920, 1080, QImage::Format_RGB32);
  blank.fill(QColor(0x30, 0x60, 0x90));
  EXPECT_TRUE(CaptureTextPreparation::textBlocks(blank).empty());
}

TEST_F(AnalyzerTest, UnreadableFileGivesNothing) {
  CaptureLibraryItem item;
  item.id = QStringLiteral("gone");
  item.fileURL = QUrl::fromLocalFile(folder + QStringLiteral("/missing.png"));
  EXPECT_FALSE(CaptureLibraryAnalyzer::read(services, item, std::nullopt));
  std::atomic<bool> cancelled = true;
  const auto item2 = imageItem(InterfaceCaptures::make({{QStringLiteral("Kettle")}}), QStringLiteral("cancelled"));
  EXPECT_FALSE(CaptureLibraryAnalyzer::read(services, item2, std::nullopt, &cancelled));
}

TEST_F(AnalyzerTest, ReReadKeepsTheModelsSortingAndRefreshesTheRules) {
  const auto item = imageItem(InterfaceCaptures::make({{QStringLiteral("Harbour")}}), QStringLiteral("keep"));
  CaptureAnalysis previous;
  previous.category = CaptureCategory::receipt;
  previous.title = QStringLiteral("Old title");
  previous.keywords = {QStringLiteral("boat")};
  previous.classifier = CaptureAnalysis::Classifier::model;
  const auto kept = CaptureLibraryAnalyzer::read(services, item, previous);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->analysis.category, CaptureCategory::receipt);
  EXPECT_EQ(kept->analysis.title, QStringLiteral("Old title"));
  EXPECT_EQ(kept->analysis.classifier, CaptureAnalysis::Classifier::model);
  previous.classifier = CaptureAnalysis::Classifier::rules;
  const auto fresh = CaptureLibraryAnalyzer::read(services, item, previous);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->analysis.category, CaptureCategory::other);
  EXPECT_FALSE(fresh->analysis.title);
  EXPECT_TRUE(fresh->analysis.keywords.isEmpty());
}

TEST(AnalyzerFrames, RecordingTimesFollowTheDuration) {
  using Times = std::vector<double>;
  EXPECT_EQ(CaptureLibraryAnalyzer::frameTimes(std::nullopt, 3), Times{0});
  EXPECT_EQ(CaptureLibraryAnalyzer::frameTimes(2.0, 3), Times{0});
  EXPECT_EQ(CaptureLibraryAnalyzer::frameTimes(10.0, 3), (Times{0, 5, 9}));
  EXPECT_EQ(CaptureLibraryAnalyzer::frameTimes(10.0, 2), (Times{0, 5}));
}

TEST_F(AnalyzerTest, LaterFramesAddOnlyNewTextsWithoutBoxes) {
  std::vector<double> requested;
  services.frame = [&requested](const QString &, double seconds, int) {
    requested.push_back(seconds);
    const int frame = int(requested.size()) - 1;
    const std::vector<QStringList> words{{QStringLiteral("Kettle"), QStringLiteral("Harbour")},
                                         {QStringLiteral("Kettle"), QStringLiteral("Meadow")},
                                         {QStringLiteral("Meadow"), QStringLiteral("Lantern")}};
    return InterfaceCaptures::make({words[size_t(frame)], false, 18});
  };
  CaptureLibraryItem item;
  item.id = QStringLiteral("recording:/r.glimmora-rec");
  item.isVideo = true;
  item.duration = 10.0;
  item.fileURL = QUrl::fromLocalFile(QStringLiteral("/r.glimmora-rec/screen.mov"));
  const auto result = CaptureLibraryAnalyzer::read(services, item, std::nullopt);
  ASSERT_TRUE(result);
  EXPECT_EQ(requested, (std::vector<double>{0, 5, 9}));
  auto find = [&](const QString &text) {
    std::vector<CaptureTextLine> found;
    for (const CaptureTextLine &line : result->analysis.lines)
      if (line.text.compare(text, Qt::CaseInsensitive) == 0) found.push_back(line);
    return found;
  };
  ASSERT_EQ(find(QStringLiteral("Kettle")).size(), 1u);
  EXPECT_TRUE(find(QStringLiteral("Kettle")).front().box);
  ASSERT_EQ(find(QStringLiteral("Meadow")).size(), 1u);
  EXPECT_FALSE(find(QStringLiteral("Meadow")).front().box);
  ASSERT_EQ(find(QStringLiteral("Lantern")).size(), 1u);
  EXPECT_FALSE(find(QStringLiteral("Lantern")).front().box);
  // Texts of later frames come after every line of the first.
  EXPECT_FALSE(result->analysis.lines.back().box);
  EXPECT_EQ(result->analysis.category, CaptureCategory::media);
}

TEST(AnalyzerTranscript, DraftCuesComeFirstAndEmptyDraftsFallBack) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/t.glimmora-rec");
  const RecordingSession session{QUrl::fromLocalFile(folder)};
  EXPECT_FALSE(CaptureLibraryAnalyzer::transcript(session));
  testsupport::writeFile(folder + QStringLiteral("/edit.json"), R"({"subtitleCues":[{"text":"saved"},{"text":" words"}]})");
  EXPECT_EQ(CaptureLibraryAnalyzer::transcript(session), QStringLiteral("saved  words"));
  testsupport::writeFile(folder + QStringLiteral("/edit.draft.json"), R"({"subtitleCues":[]})");
  EXPECT_EQ(CaptureLibraryAnalyzer::transcript(session), QStringLiteral("saved  words"));
  testsupport::writeFile(folder + QStringLiteral("/edit.draft.json"), R"({"subtitleCues":[{"text":"draft"}],"other":1})");
  EXPECT_EQ(CaptureLibraryAnalyzer::transcript(session), QStringLiteral("draft"));
}

TEST(FeaturePrint, NearDuplicatesAreCloseAndAPhotoIsFar) {
  const QStringList words{QStringLiteral("Quarterly report"), QStringLiteral("Revenue"), QStringLiteral("Expenses")};
  const QImage original = InterfaceCaptures::make({words, false, 15});
  QStringList edited = words;
  edited[1] = QStringLiteral("Revenue (draft)");
  const QImage nearCopy = InterfaceCaptures::make({edited, false, 15, {900, 560}, 2});
  const QImage otherScreen = InterfaceCaptures::make({{QStringLiteral("Terminal")}, true, 13});
  const auto a = CaptureFeaturePrint::make(original);
  const auto b = CaptureFeaturePrint::make(nearCopy);
  const auto c = CaptureFeaturePrint::make(InterfaceCaptures::photo());
  const auto d = CaptureFeaturePrint::make(otherScreen);
  ASSERT_TRUE(a && b && c && d);
  const float near = *CaptureFeaturePrint::distance(*a, *b);
  const float photo = *CaptureFeaturePrint::distance(*a, *c);
  const float other = *CaptureFeaturePrint::distance(*a, *d);
  EXPECT_EQ(*CaptureFeaturePrint::distance(*a, *a), 0.0f);
  EXPECT_LT(near, 0.15f);
  EXPECT_GT(photo, 0.5f);
  EXPECT_GT(other, 2 * near);
  EXPECT_FALSE(CaptureFeaturePrint::make(QImage()));
  EXPECT_FALSE(CaptureFeaturePrint::distance(*a, a->left(20)));
}

}  // namespace
