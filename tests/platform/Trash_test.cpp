#include "platform/Trash.h"

#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString trashScratch(const QString &name) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/trash-scratch");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + name;
}

QString infoOf(const QString &trashed) {
  return Trash::homeTrashDirectory() + QStringLiteral("/info/") + QFileInfo(trashed).fileName() +
         QStringLiteral(".trashinfo");
}

TEST(Trash, MovesAFileAndRecordsWhereItCameFrom) {
  const QString path = trashScratch(QStringLiteral("shot one #1.png"));
  testsupport::writeFile(path, "pixels");
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const Result<QString> trashed = Trash::moveToTrash(path);
  ASSERT_TRUE(trashed.ok()) << trashed.errorMessage().toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(QFileInfo(trashed.value()).absolutePath(), Trash::homeTrashDirectory() + QStringLiteral("/files"));
  EXPECT_EQ(testsupport::readFile(trashed.value()), QByteArray("pixels"));
  const QStringList lines = QString::fromUtf8(testsupport::readFile(infoOf(trashed.value()))).split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("[Trash Info]"));
  // The path is written percent-encoded, as a URL path.
  EXPECT_EQ(lines[1], QStringLiteral("Path=") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("shot%20one%20%231.png")));
  const QDateTime deleted = QDateTime::fromString(lines[2].mid(QStringLiteral("DeletionDate=").size()), Qt::ISODate);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("DeletionDate=")));
  EXPECT_TRUE(deleted.isValid());
  EXPECT_GE(deleted, before);
}

TEST(Trash, NeverOverwritesWhatTheTrashHolds) {
  QStringList places;
  for (int i = 0; i < 3; ++i) {
    const QString path = trashScratch(QStringLiteral("same.png"));
    testsupport::writeFile(path, QByteArray::number(i));
    const Result<QString> trashed = Trash::moveToTrash(path);
    ASSERT_TRUE(trashed.ok());
    places.append(trashed.value());
  }
  places.removeDuplicates();
  ASSERT_EQ(places.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(testsupport::readFile(places[i]), QByteArray::number(i));
    EXPECT_TRUE(QFileInfo::exists(infoOf(places[i])));
  }
}

TEST(Trash, MovesAWholeFolder) {
  const QString folder = trashScratch(QStringLiteral("Project.glimmora-rec"));
  testsupport::writeFile(folder + QStringLiteral("/screen.mov"), "movie");
  testsupport::writeFile(folder + QStringLiteral("/media/a.png"), "a");
  const Result<QString> trashed = Trash::moveToTrash(folder);
  ASSERT_TRUE(trashed.ok());
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_EQ(testsupport::readFile(trashed.value() + QStringLiteral("/media/a.png")), QByteArray("a"));
}

TEST(Trash, AMissingFileFailsAndLeavesNoRecord) {
  const QString infoFolder = Trash::homeTrashDirectory() + QStringLiteral("/info");
  const qsizetype records = QDir(infoFolder).entryList(QDir::Files).size();
  EXPECT_FALSE(Trash::moveToTrash(trashScratch(QStringLiteral("never-there.png"))).ok());
  EXPECT_EQ(QDir(infoFolder).entryList(QDir::Files).size(), records);
}

}  // namespace
