// A recording's tile in the library is titled as the Studio titles it: a
// name of any length in "project.json" reaches the tile bounded.
#include "library/CaptureLibraryScanner.h"
#include "recording/RecordingProjectMetadata.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(LibraryRecordingTitles, AHugeStoredNameIsShownAsTheStudioShowsIt) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/titles/Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec");
  testsupport::writeFile(folder + QStringLiteral("/screen.mov"), "movie");
  const QString name = QStringLiteral("  Launch demo ") + QString(900'000, QLatin1Char('z'));
  testsupport::writeFile(folder + QStringLiteral("/project.json"),
                         QJsonDocument(QJsonObject{{QStringLiteral("displayName"), name}}).toJson(QJsonDocument::Compact));
  const RecordingSession session{QUrl::fromLocalFile(folder)};
  const QString title = CaptureLibraryScanner::recordingDisplayName(session);
  EXPECT_EQ(title.size(), RecordingProjectMetadata::kLongestShownName + 1);
  EXPECT_TRUE(title.startsWith(QStringLiteral("Launch demo zzz")));
  EXPECT_EQ(title, session.displayName());
}

}  // namespace
