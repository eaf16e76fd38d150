#include "library/CaptureLibraryFiles.h"
#include "library/LibraryPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char *name;
  const char *displayName;
  const char *extension;
  const char *expected;
};

class ExportName : public testing::TestWithParam<NameCase> {};

TEST_P(ExportName, IsSafeForEveryFileSystem) {
  EXPECT_EQ(CaptureLibraryFiles::exportBaseName(QString::fromUtf8(GetParam().displayName), QString::fromUtf8(GetParam().extension)),
            QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportName,
    testing::Values(NameCase{"separators", "a/b:c", "png", "a-b-c"}, NameCase{"own_extension_any_case", "Shot.PNG", "png", "Shot"},
                    NameCase{"other_extension_kept", "Report.pdf", "png", "Report.pdf"},
                    NameCase{"dotted_name_kept", "Plan 1.2", "png", "Plan 1.2"}, NameCase{"empty", "", "png", "Capture"},
                    NameCase{"control_characters", "line\nbreak\ttab\x7f", "png", "line-break-tab-"},
                    NameCase{"leading_dots", "..hidden", "png", "hidden"}, NameCase{"only_dots", "...", "png", "Capture"},
                    NameCase{"no_extension", "Notes", "", "Notes"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ExportNameLength, StaysWithin255BytesWithRoomForACounter) {
  const QString longName = QString(300, QChar(0x00E9));  // two bytes each in UTF-8
  const QString base = CaptureLibraryFiles::exportBaseName(longName, QStringLiteral("png"));
  EXPECT_LE((base + QStringLiteral(" 9999.png")).toUtf8().size(), 255);
  EXPECT_GT(base.size(), 100);
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
  const QString cut = CaptureLibraryFiles::exportBaseName(emoji, QStringLiteral("png"));
  EXPECT_FALSE(cut.back().isHighSurrogate());
}

class LibraryFilesTest : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + QStringLiteral("/files-") +
           QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(root + QStringLiteral("/out"));
    source = root + QStringLiteral("/in/shot.png");
    testsupport::writeFile(source, "pixels");
  }
  QString root, source;
};

TEST_F(LibraryFilesTest, ExportPicksTheFirstFreeNumberAndCopiesTheBytes) {
  const QString out = root + QStringLiteral("/out");
  const auto first = CaptureLibraryFiles::exportFile(QUrl::fromLocalFile(source), QStringLiteral("Shot.PNG"), out);
  ASSERT_TRUE(first) << first.errorMessage().toStdString();
  EXPECT_EQ(first->toLocalFile(), out + QStringLiteral("/Shot.png"));
  EXPECT_EQ(testsupport::readFile(first->toLocalFile()), QByteArray("pixels"));
  const auto second = CaptureLibraryFiles::exportFile(QUrl::fromLocalFile(source), QStringLiteral("Shot"), out);
  const auto third = CaptureLibraryFiles::exportFile(QUrl::fromLocalFile(source), QStringLiteral("Shot"), out);
  EXPECT_EQ(second->toLocalFile(), out + QStringLiteral("/Shot 1.png"));
  EXPECT_EQ(third->toLocalFile(), out + QStringLiteral("/Shot 2.png"));
}

TEST_F(LibraryFilesTest, ExportFailsWhenEveryNumberIsTaken) {
  const QString out = root + QStringLiteral("/out");
  testsupport::writeFile(out + QStringLiteral("/Capture.png"), "x");
  for (int i = 1; i <= 9999; ++i) {
    QFile file(out + QStringLiteral("/Capture %1.png").arg(i));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const auto result = CaptureLibraryFiles::exportFile(QUrl::fromLocalFile(source), QString(), out);
  EXPECT_FALSE(result);
  EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 10000);
}

TEST_F(LibraryFilesTest, TrashMovesTheImageWithItsCompanionsAndRecordingsAsFolders) {
  testsupport::writeFile(source + QStringLiteral(".glimmora"), "{}");
  CaptureLibraryItem shot;
  shot.fileURL = QUrl::fromLocalFile(source);
  ASSERT_TRUE(CaptureLibraryFiles::trash(shot));
  EXPECT_FALSE(QFile::exists(source));
  EXPECT_FALSE(QFile::exists(source + QStringLiteral(".glimmora")));
  EXPECT_EQ(CaptureLibraryFiles::baseImagePath(QStringLiteral("/a/b.png")), QStringLiteral("/a/b.base.png"));

  const QString folder = root + QStringLiteral("/R.glimmora-rec");
  testsupport::writeFile(folder + QStringLiteral("/screen.mov"), "movie");
  CaptureLibraryItem recording;
  recording.isVideo = true;
  recording.session = RecordingSession{QUrl::fromLocalFile(folder)};
  recording.fileURL = QUrl::fromLocalFile(folder + QStringLiteral("/screen.mov"));
  ASSERT_TRUE(CaptureLibraryFiles::trash(recording));
  EXPECT_FALSE(QFileInfo::exists(folder));
  // Nothing left to move is no failure.
  EXPECT_TRUE(CaptureLibraryFiles::trash(shot));
}

TEST_F(LibraryFilesTest, AFailedMovePutsTheEarlierOnesBack) {
  const QString sidecar = source + QStringLiteral(".glimmora");
  testsupport::writeFile(sidecar, "{}");
  QString imageInTrash;
  const auto sidecarRefuses = [&](const QString &path) -> Result<QString> {
    if (path == sidecar) return Result<QString>::failure(QStringLiteral("The sidecar is busy."));
    auto moved = CaptureLibraryFiles::moveToTrash(path);
    if (moved) imageInTrash = *moved;
    return moved;
  };
  CaptureLibraryItem shot;
  shot.fileURL = QUrl::fromLocalFile(source);
  const auto result = CaptureLibraryFiles::trash(shot, sidecarRefuses);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.errorMessage(), QStringLiteral("The sidecar is busy."));
  ASSERT_FALSE(imageInTrash.isEmpty());
  EXPECT_EQ(testsupport::readFile(source), QByteArray("pixels"));
  EXPECT_TRUE(QFile::exists(sidecar));
  EXPECT_FALSE(QFileInfo::exists(imageInTrash));
  const QFileInfo trashed(imageInTrash);
  EXPECT_FALSE(QFile::exists(trashed.dir().absoluteFilePath(QStringLiteral("../info/") + trashed.fileName() + QStringLiteral(".trashinfo"))));
}

TEST(OpenEditors, CountsRegistrationsAndKnowsFoldersAndTheirFiles) {
  const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/x/R.glimmora-rec"));
  const QUrl movie = QUrl::fromLocalFile(QStringLiteral("/x/R.glimmora-rec/screen.mov"));
  const QUrl image = QUrl::fromLocalFile(QStringLiteral("/x/a"));
  CaptureLibraryOpenEditors::add(image);
  CaptureLibraryOpenEditors::add(image);
  CaptureLibraryOpenEditors::remove(image);
  EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(image));
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(QUrl::fromLocalFile(QStringLiteral("/x/ab.png"))));
  CaptureLibraryOpenEditors::remove(image);
  CaptureLibraryOpenEditors::remove(image);
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(image));
  CaptureLibraryOpenEditors::add(folder);
  EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(movie));
  EXPECT_FALSE(CaptureLibraryOpenEditors::contains(movie));
  CaptureLibraryOpenEditors::remove(folder);
  CaptureLibraryOpenEditors::add(movie);
  EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(folder));
  CaptureLibraryOpenEditors::remove(movie);
  EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(folder));
}

}  // namespace
