#include "capture/ScreenshotEditFileTransaction.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Transaction = ScreenshotEditFileTransaction;

class EditFileTransactionTest : public testing::Test {
protected:
  QTemporaryDir sandbox{testsupport::sandboxHome() + QStringLiteral("/transaction-XXXXXX")};
  QString folder() const { return sandbox.path() + QStringLiteral("/History"); }
  QUrl at(const QString &name) const { return QUrl::fromLocalFile(folder() + QLatin1Char('/') + name); }
  QUrl source(const QString &name) const { return QUrl::fromLocalFile(sandbox.path() + QStringLiteral("/new/") + name); }

  void SetUp() override {
    write(at(QStringLiteral("shot.png")), "old display");
    write(at(QStringLiteral("shot.base.png")), "old base");
    write(at(QStringLiteral("shot.png.glimmora")), "old sidecar");
    write(source(QStringLiteral("rendered.png")), "new display");
    write(source(QStringLiteral("sidecar")), "new sidecar");
  }

  static void write(const QUrl &url, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(url.toLocalFile()).absolutePath());
    QFile file(url.toLocalFile());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
  }
  static QByteArray read(const QUrl &url) {
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QStringList stagingFolders() const {
    return QDir(folder()).entryList({QStringLiteral(".glimmora-save-*")}, QDir::Dirs | QDir::Hidden);
  }
  QMap<QString, QByteArray> snapshot() const {
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder()).entryList(QDir::Files | QDir::Hidden)) files.insert(name, read(at(name)));
    return files;
  }

  // The system's operations, with the one on `failingPath` made to fail.
  static Transaction::FileOperations failingAt(const QString &failingPath, bool failRestores = false) {
    Transaction::FileOperations operations = Transaction::FileOperations::system();
    const auto system = Transaction::FileOperations::system();
    const auto guard = [=](auto step) {
      return [=](const QString &from, const QString &to) -> Result<void> {
        const bool restoring = from.contains(QLatin1String("/original-"));
        if (to == failingPath && (!restoring || failRestores)) return Failure(QStringLiteral("refused: ") + to);
        return step(from, to);
      };
    };
    operations.move = guard(system.move);
    operations.replace = guard(system.replace);
    operations.remove = [=](const QString &path) -> Result<void> {
      if (path == failingPath) return Failure(QStringLiteral("refused: ") + path);
      return system.remove(path);
    };
    return operations;
  }
};

}  // namespace

TEST_F(EditFileTransactionTest, EmptyListsTouchNothing) {
  const auto before = snapshot();
  EXPECT_TRUE(Transaction::apply({}, {}).ok());
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(EditFileTransactionTest, ReplacesAndRemovesInOneStepAndKeepsTheSources) {
  const auto result = Transaction::apply({{source(QStringLiteral("rendered.png")), at(QStringLiteral("shot.png"))},
                                          {source(QStringLiteral("sidecar")), at(QStringLiteral("fresh.glimmora"))}},
                                         {at(QStringLiteral("shot.base.png")), at(QStringLiteral("never-there.png"))});
  ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
  EXPECT_EQ(read(at(QStringLiteral("shot.png"))), QByteArray("new display"));
  EXPECT_EQ(read(at(QStringLiteral("fresh.glimmora"))), QByteArray("new sidecar"));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("shot.base.png")).toLocalFile()));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("never-there.png")).toLocalFile()));
  EXPECT_EQ(read(source(QStringLiteral("rendered.png"))), QByteArray("new display"));
  EXPECT_EQ(read(source(QStringLiteral("sidecar"))), QByteArray("new sidecar"));
  EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(EditFileTransactionTest, AFailedSecondReplacementPutsEverythingBack) {
  const auto before = snapshot();
  const auto result = Transaction::apply({{source(QStringLiteral("sidecar")), at(QStringLiteral("created.glimmora"))},
                                          {source(QStringLiteral("rendered.png")), at(QStringLiteral("shot.png"))}},
                                         {}, failingAt(at(QStringLiteral("shot.png")).toLocalFile()));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::fileSystem);
  EXPECT_TRUE(result.error().message.contains(QLatin1String("refused"))) << "the step's own error comes back";
  EXPECT_EQ(snapshot(), before) << "the file that did not exist before is gone again";
  EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(EditFileTransactionTest, AFailedRemovalRestoresReplacedAndRemovedFiles) {
  const auto before = snapshot();
  const auto result = Transaction::apply({{source(QStringLiteral("rendered.png")), at(QStringLiteral("shot.png"))}},
                                         {at(QStringLiteral("shot.base.png")), at(QStringLiteral("shot.png.glimmora"))},
                                         failingAt(at(QStringLiteral("shot.png.glimmora")).toLocalFile()));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(EditFileTransactionTest, AnIncompleteRestoreKeepsTheRecoveryFiles) {
  const auto result = Transaction::apply({{source(QStringLiteral("rendered.png")), at(QStringLiteral("shot.png"))}},
                                         {at(QStringLiteral("shot.base.png"))},
                                         failingAt(at(QStringLiteral("shot.base.png")).toLocalFile(), true));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::notRestored);
  const QStringList staging = stagingFolders();
  ASSERT_EQ(staging.size(), 1);
  EXPECT_TRUE(staging.first().contains(QRegularExpression(QStringLiteral("^\\.glimmora-save-[0-9A-F-]{36}$"))));
  const QString stagingPath = folder() + QLatin1Char('/') + staging.first();
  EXPECT_EQ(result.error().message,
            QStringLiteral("The screenshot could not be saved or fully restored. Recovery files are kept at %1.").arg(stagingPath));
  EXPECT_TRUE(result.error().cause.contains(QLatin1String("refused")));
  // The replaced display image was restored; the base image's backup is kept.
  EXPECT_EQ(read(at(QStringLiteral("shot.png"))), QByteArray("old display"));
  EXPECT_EQ(read(QUrl::fromLocalFile(stagingPath + QStringLiteral("/original-1"))), QByteArray("old base"));
}

TEST_F(EditFileTransactionTest, AFailureWhileStagingChangesNothing) {
  const auto before = snapshot();
  const auto result = Transaction::apply({{source(QStringLiteral("rendered.png")), at(QStringLiteral("shot.png"))},
                                          {source(QStringLiteral("missing.png")), at(QStringLiteral("shot.base.png"))}},
                                         {at(QStringLiteral("shot.png.glimmora"))});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(EditFileTransactionTest, AStagingFolderThatCannotBeMadeIsReported) {
  const auto result = Transaction::apply({{source(QStringLiteral("rendered.png")),
                                           QUrl::fromLocalFile(sandbox.path() + QStringLiteral("/no/such/folder/x.png"))}},
                                         {});
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(QFileInfo::exists(sandbox.path() + QStringLiteral("/no")));
}
