// A project's name as every title shows it: whatever "project.json" holds,
// what reaches a label is bounded.
#include "platform/Graphemes.h"
#include "recording/RecordingProjectMetadata.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSession.h"

#include "support/FakeEditDocumentNormalizer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr qsizetype kLongest = RecordingProjectMetadata::kLongestShownName;
const QString kEllipsis = QString(QChar(0x2026));

struct ShownNameCase {
  const char *name;
  QString stored;
  QString expected;
};

void PrintTo(const ShownNameCase &c, std::ostream *os) { *os << c.name; }

class ShownNames : public testing::TestWithParam<ShownNameCase> {};

TEST_P(ShownNames, AreTrimmedAndCutToWhatATitleShows) {
  const QString shown = RecordingProjectMetadata::shownName(GetParam().stored);
  EXPECT_EQ(shown, GetParam().expected);
  EXPECT_LE(Graphemes::count(shown), kLongest + 1);
}

const QString kSmile = QString::fromUtf8("\U0001F600");
// A letter with two combining accents: three code units, one character.
const QString kAccented = QString::fromUtf8("e\u0301\u0302");

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownNames,
    testing::Values(ShownNameCase{"short", QStringLiteral("  Demo\n"), QStringLiteral("Demo")},
                    ShownNameCase{"blank", QStringLiteral(" \t\n "), QString()},
                    ShownNameCase{"exactly_the_limit", QString(kLongest, QLatin1Char('a')), QString(kLongest, QLatin1Char('a'))},
                    ShownNameCase{"one_past_the_limit", QString(kLongest + 1, QLatin1Char('a')),
                                  QString(kLongest, QLatin1Char('a')) + kEllipsis},
                    ShownNameCase{"nine_hundred_thousand", QString(900'000, QLatin1Char('x')),
                                  QString(kLongest, QLatin1Char('x')) + kEllipsis},
                    ShownNameCase{"far_out_after_spaces", QString(500'000, QLatin1Char(' ')) + QStringLiteral("Demo") +
                                                              QString(500'000, QLatin1Char('\n')),
                                  QStringLiteral("Demo")},
                    // The cut never parts an emoji's halves or a letter from its accents.
                    ShownNameCase{"emoji_at_the_cut", QString(kLongest - 1, QLatin1Char('a')) + kSmile + kSmile,
                                  QString(kLongest - 1, QLatin1Char('a')) + kSmile + kEllipsis},
                    ShownNameCase{"accents_at_the_cut", QString(kLongest - 1, QLatin1Char('a')) + kAccented + kAccented,
                                  QString(kLongest - 1, QLatin1Char('a')) + kAccented + kEllipsis},
                    // What remains before the cut is trimmed too.
                    ShownNameCase{"space_before_the_cut",
                                  QString(kLongest - 1, QLatin1Char('a')) + QStringLiteral("  more"),
                                  QString(kLongest - 1, QLatin1Char('a')) + kEllipsis}),
    [](const auto &info) { return std::string(info.param.name); });

class ProjectTitles : public testing::Test {
protected:
  void SetUp() override { QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively(); }
  void TearDown() override { QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively(); }
};

// A project named with 900 000 characters (a damaged or planted file) gives
// the Studio, the project list and the menu bar a bounded title, and keeps
// its file as it was.
TEST_F(ProjectTitles, AHugeStoredNameReachesTitlesBounded) {
  const QString path = RecordingSessionStore::recordingsDirectory() +
                       QStringLiteral("/Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec");
  testsupport::writeFile(path + QStringLiteral("/screen.mov"), "movie");
  const QString name = QStringLiteral("Quarterly review ") + QString(900'000, QLatin1Char('z'));
  const QByteArray stored = QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("displayName"), name}})
                                .toJson(QJsonDocument::Compact);
  testsupport::writeFile(path + QStringLiteral("/project.json"), stored);
  const RecordingSession session{QUrl::fromLocalFile(path)};

  const QString shown = session.displayName();
  EXPECT_EQ(shown.size(), kLongest + 1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Quarterly review zzz")));
  EXPECT_TRUE(shown.endsWith(kEllipsis));
  EXPECT_EQ(RecordingProjectSummary::summarize(session, testsupport::FakeEditDocumentNormalizer{}).displayName, shown) << "the project list shows the same";

  // Stamping the project keeps the whole name: only what is shown is cut.
  ASSERT_TRUE(session.updateProjectMetadata([](RecordingProjectMetadata &metadata) {
    metadata.lastOpenedAt = QDateTime::currentDateTimeUtc();
  }));
  const auto metadata = RecordingProjectMetadata::read(session.filePath(RecordingSession::kProjectMetadata));
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->displayName, name);
}

}  // namespace
