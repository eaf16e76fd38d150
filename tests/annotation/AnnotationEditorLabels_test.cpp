#include "annotation/AnnotationEditorLabels.h"
#include "capture/ScreenshotHistoryItem.h"
#include "platform/EnumNames.h"
#include "platform/Graphemes.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using Engine::AnnotationTool;
namespace Labels = AnnotationEditorLabels;

namespace {

TEST(AnnotationToolDockTools, EveryToolStandsInExactlyOneGroupAndOnlyKeyedToolsNameAKey) {
  QList<AnnotationTool> seen;
  for (const auto &group : Labels::toolDockGroups()) seen += group;
  ASSERT_EQ(seen.size(), qsizetype(enumCases<AnnotationTool>().size()));
  for (const AnnotationTool tool : enumCases<AnnotationTool>()) EXPECT_EQ(seen.count(tool), 1) << enumName(tool).toStdString();
  EXPECT_EQ(Labels::toolDockGroups().first(), QList{AnnotationTool::select});
  EXPECT_EQ(Labels::toolDockGroups().size(), 5);
}

TEST(AnnotationToolDockTools, HelpShowsTheKeyOrTheTitleAloneAndHighlightExplainsItself) {
  const struct {
    AnnotationTool tool;
    const char *key;
    const char *help;
  } rows[] = {
      {AnnotationTool::select, "H", "Select (H)"},
      {AnnotationTool::rectangle, "R", "Rectangle (R)"},
      {AnnotationTool::filledRectangle, nullptr, "Solid rectangle"},
      {AnnotationTool::ellipse, "O", "Circle (O)"},
      {AnnotationTool::highlight, nullptr, "Draw an area to keep visible; everything outside is dimmed"},
      {AnnotationTool::line, "L", "Straight line (L)"},
      {AnnotationTool::freehand, nullptr, "Freehand"},
      {AnnotationTool::numberedCircle, "1", "Numbered circle (1)"},
      {AnnotationTool::blur, "B", "Blur (B)"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(enumName(row.tool).toStdString());
    const auto key = Labels::shortcutKey(row.tool);
    EXPECT_EQ(key.has_value(), row.key != nullptr);
    if (row.key && key) {
      EXPECT_EQ(*key, QString::fromLatin1(row.key));
    }
    EXPECT_EQ(Labels::toolDockHelp(row.tool), QString::fromUtf8(row.help));
  }
  EXPECT_EQ(Labels::toolAccessibilityHint(AnnotationTool::highlight),
            QStringLiteral("Draw an area to keep visible; everything outside is dimmed"));
  EXPECT_EQ(Labels::toolAccessibilityHint(AnnotationTool::arrow), QStringLiteral("Arrow"));
}

TEST(AnnotationToolNote, FollowsTheToolAndTheNextNumber) {
  EXPECT_EQ(Labels::toolNote(AnnotationTool::numberedCircle, 1), QStringLiteral("The next click places 1."));
  EXPECT_EQ(Labels::toolNote(AnnotationTool::numberedCircle, 2), QStringLiteral("The next click places 2."));
  EXPECT_EQ(Labels::toolNote(AnnotationTool::blur, 1), Labels::toolNote(AnnotationTool::pixelate, 1));
  EXPECT_TRUE(Labels::toolNote(AnnotationTool::blur, 1)->contains(QStringLiteral("wand")));
  EXPECT_TRUE(Labels::toolNote(AnnotationTool::filledRectangle, 1)->startsWith(QStringLiteral("Covers an area")));
  EXPECT_EQ(Labels::toolNote(AnnotationTool::arrow, 1), std::nullopt);
  EXPECT_EQ(Labels::toolNote(std::nullopt, 1), std::nullopt);
}

class AnnotationHeaderText : public testing::Test {
protected:
  void SetUp() override {
    history = testsupport::sandboxHome() + QStringLiteral("/HeaderHistory");
    QDir().mkpath(history);
  }
  ScreenshotHistoryItem item(const QString &fileName, std::optional<QString> displayName) const {
    ScreenshotHistoryItem record;
    record.fileName = fileName;
    record.displayName = std::move(displayName);
    return record;
  }
  QUrl fileIn(const QString &name) const { return QUrl::fromLocalFile(history + u'/' + name); }
  QString history;
};

TEST_F(AnnotationHeaderText, TitleIsTheDisplayNameOrScreenshotOrTheAppName) {
  const QList<ScreenshotHistoryItem> items{item(QStringLiteral("a.png"), QStringLiteral("Login page")),
                                           item(QStringLiteral("b.png"), QString()),
                                           item(QStringLiteral("c.png"), std::nullopt)};
  EXPECT_EQ(Labels::headerTitle(fileIn(QStringLiteral("a.png")), items, history), QStringLiteral("Login page"));
  // A path spelled with a detour still names the same file.
  EXPECT_EQ(Labels::headerTitle(QUrl::fromLocalFile(history + QStringLiteral("/../HeaderHistory/a.png")), items, history),
            QStringLiteral("Login page"));
  EXPECT_EQ(Labels::headerTitle(fileIn(QStringLiteral("b.png")), items, history), QStringLiteral("Screenshot"));
  EXPECT_EQ(Labels::headerTitle(fileIn(QStringLiteral("c.png")), items, history), QStringLiteral("Screenshot"));
  EXPECT_EQ(Labels::headerTitle(fileIn(QStringLiteral("unknown.png")), items, history), QStringLiteral("Screenshot"));
  EXPECT_EQ(Labels::headerTitle(std::nullopt, items, history), QStringLiteral("Glimmora Annotate"));
}

TEST_F(AnnotationHeaderText, APlantedNameOfNineHundredThousandCharactersTitlesTheEditorBounded) {
  const QList<ScreenshotHistoryItem> items{item(QStringLiteral("a.png"), QString(900000, QChar(0x00e9)))};
  const QString title = Labels::headerTitle(fileIn(QStringLiteral("a.png")), items, history);
  EXPECT_EQ(title, QString(Graphemes::kLongestShownName, QChar(0x00e9)) + QChar(0x2026));
}

TEST_F(AnnotationHeaderText, SubtitleMarksUnsavedChanges) {
  EXPECT_EQ(Labels::headerSubtitle(fileIn(QStringLiteral("shot.png")), false), QStringLiteral("shot.png"));
  EXPECT_EQ(Labels::headerSubtitle(fileIn(QStringLiteral("shot.png")), true), QStringLiteral("Edited · shot.png"));
  EXPECT_EQ(Labels::headerSubtitle(std::nullopt, true), QString());
}

TEST_F(AnnotationHeaderText, CopyTakesTheExtensionOfTheExportFormat) {
  const QUrl source = fileIn(QStringLiteral("Screenshot 2026.12.16.png"));
  EXPECT_EQ(Labels::copyFileName(source, ScreenshotExportFormat::jpeg), QStringLiteral("Screenshot 2026.12.16.jpg"));
  EXPECT_EQ(Labels::copyFileName(source, ScreenshotExportFormat::heic), QStringLiteral("Screenshot 2026.12.16.heic"));
  EXPECT_EQ(Labels::copyFileName(source, ScreenshotExportFormat::png), QStringLiteral("Screenshot 2026.12.16.png"));
}

TEST_F(AnnotationHeaderText, CopyNeverReplacesTheCaptureItsBaseOrGoesIntoTheHistory) {
  const QUrl source = fileIn(QStringLiteral("shot.png"));
  const QUrl base = QUrl::fromLocalFile(testsupport::sandboxHome() + QStringLiteral("/Bases/shot-base.png"));
  const QString elsewhere = testsupport::sandboxHome() + QStringLiteral("/Desktop");
  QDir().mkpath(elsewhere);
  QDir().mkpath(history + QStringLiteral("/inner"));
  const struct {
    QUrl destination;
    bool refused;
  } rows[] = {
      {source, true},
      {base, true},
      {fileIn(QStringLiteral("other.png")), true},
      {fileIn(QStringLiteral("inner/other.png")), true},
      {QUrl::fromLocalFile(elsewhere + QStringLiteral("/shot.png")), false},
      {QUrl::fromLocalFile(history + QStringLiteral("-copies/shot.png")), false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.destination.toLocalFile().toStdString());
    EXPECT_EQ(Labels::isRefusedCopyDestination(row.destination, source, base, history), row.refused);
  }
}

}  // namespace
