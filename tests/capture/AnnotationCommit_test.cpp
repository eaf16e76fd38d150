#include "capture/ScreenshotHistoryStore.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/AppPaths.h"
#include "support/StillsOnlyRecordings.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFileOrMissing(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class AnnotationCommitTest : public testing::Test {
protected:
  QTemporaryDir sandbox{testsupport::sandboxHome() + QStringLiteral("/commit-XXXXXX")};
  testsupport::StillsOnlyRecordings recordings;
  ScreenshotHistoryStore store{sandbox.path() + QStringLiteral("/Glimmora"), recordings};
  QJsonObject document{{QStringLiteral("shapes"), QJsonArray{QStringLiteral("arrow")}},
                       {QStringLiteral("baseImageFileName"), QStringLiteral("somewhere-else.png")}};

  QUrl picture(const QString &name, QColor color, QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = sandbox.path() + QStringLiteral("/work/") + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
  }
  QUrl capture() { return store.importScreenshot(picture(QStringLiteral("capture.png"), Qt::red, {20, 10}), {}, {}); }
  static QByteArray bytes(const QUrl &url) { return readFileOrMissing(url.toLocalFile()); }
  static bool exists(const QUrl &url) { return QFileInfo::exists(url.toLocalFile()); }
  static QColor colorOf(const QUrl &url) { return ScreenshotImageLoader::fullResolutionImage(url).pixelColor(0, 0); }
  QStringList temporarySidecars() const {
    return QDir(AppPaths::temporaryDirectory()).entryList({QStringLiteral("annotation-*")}, QDir::Files);
  }
};

}  // namespace

struct BaseNameCase {
  const char *name;
  const char *display;
  const char *base;
};

class BaseImageName : public testing::TestWithParam<BaseNameCase> {};

TEST_P(BaseImageName, SitsBesideTheDisplayImage) {
  const QUrl display = QUrl::fromLocalFile(QStringLiteral("/h/History/") + QLatin1String(GetParam().display));
  EXPECT_EQ(ScreenshotHistoryStore::baseImageURL(display),
            QUrl::fromLocalFile(QStringLiteral("/h/History/") + QLatin1String(GetParam().base)));
}

INSTANTIATE_TEST_SUITE_P(Names, BaseImageName,
                         testing::Values(BaseNameCase{"stamped", "Glimmora_2025-03-14-09-26-53.png",
                                                      "Glimmora_2025-03-14-09-26-53.base.png"},
                                         BaseNameCase{"no_extension", "scan", "scan.base"},
                                         BaseNameCase{"two_dots", "a.b.jpg", "a.b.base.jpg"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AnnotationCommitTest, FirstCommitKeepsTheUneditedImageAsBase) {
  const QUrl display = capture();
  const QByteArray original = bytes(display);
  const QUrl rendered = picture(QStringLiteral("rendered.png"), Qt::blue, {30, 15});

  const auto result = store.commitAnnotations(display, display, rendered, document);
  ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
  EXPECT_EQ(result.value(), display);
  const QUrl base = ScreenshotHistoryStore::baseImageURL(display);
  EXPECT_EQ(bytes(base), original);
  EXPECT_EQ(bytes(display), bytes(rendered));
  EXPECT_TRUE(exists(rendered)) << "the rendering stays the caller's";

  const QByteArray sidecar = bytes(ScreenshotHistoryStore::sidecarURL(display));
  EXPECT_FALSE(sidecar.contains('\n'));
  const QJsonObject written = QJsonDocument::fromJson(sidecar).object();
  EXPECT_EQ(written.value(QStringLiteral("baseImageFileName")).toString(), base.fileName());
  EXPECT_EQ(written.value(QStringLiteral("shapes")), document.value(QStringLiteral("shapes")));

  const ScreenshotHistoryItem &item = store.items().first();
  EXPECT_TRUE(item.hasEdits);
  EXPECT_EQ(item.pixelWidth, 30);
  EXPECT_EQ(item.pixelHeight, 15);
  EXPECT_TRUE(temporarySidecars().isEmpty());
}

TEST_F(AnnotationCommitTest, LaterCommitsLeaveTheBaseImageAlone) {
  const QUrl display = capture();
  const QByteArray original = bytes(display);
  ASSERT_TRUE(store.commitAnnotations(display, display, picture(QStringLiteral("r1.png"), Qt::blue, {20, 10}), document).ok());
  const QUrl base = ScreenshotHistoryStore::baseImageURL(display);

  // The editor hands back the base image itself...
  ASSERT_TRUE(store.commitAnnotations(display, base, picture(QStringLiteral("r2.png"), Qt::green, {20, 10}), document).ok());
  EXPECT_EQ(bytes(base), original);
  EXPECT_EQ(colorOf(display), QColor(Qt::green));
  // ...or the display image while a base image exists.
  ASSERT_TRUE(store.commitAnnotations(display, display, picture(QStringLiteral("r3.png"), Qt::yellow, {20, 10}), document).ok());
  EXPECT_EQ(bytes(base), original);
  EXPECT_EQ(colorOf(display), QColor(Qt::yellow));
}

TEST_F(AnnotationCommitTest, ACropResultBecomesTheNewBase) {
  const QUrl display = capture();
  ASSERT_TRUE(store.commitAnnotations(display, display, picture(QStringLiteral("r.png"), Qt::blue, {20, 10}), document).ok());
  const QUrl crop = picture(QStringLiteral("crop.png"), Qt::magenta, {8, 6});
  ASSERT_TRUE(store.commitAnnotations(display, crop, picture(QStringLiteral("r2.png"), Qt::cyan, {8, 6}), document).ok());
  EXPECT_EQ(bytes(ScreenshotHistoryStore::baseImageURL(display)), bytes(crop));
  EXPECT_EQ(store.items().first().pixelWidth, 8);
}

TEST_F(AnnotationCommitTest, AnImageFromElsewhereIsImportedAndLeftUnchanged) {
  const QUrl outside = picture(QStringLiteral("elsewhere.png"), Qt::red, {12, 12});
  const QByteArray before = bytes(outside);
  const QUrl rendered = picture(QStringLiteral("rendered.png"), Qt::blue, {12, 12});
  const auto result = store.commitAnnotations(outside, outside, rendered, document);
  ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
  EXPECT_TRUE(store.isInHistory(result.value()));
  EXPECT_EQ(bytes(outside), before);
  EXPECT_EQ(bytes(result.value()), bytes(rendered));
  EXPECT_EQ(bytes(ScreenshotHistoryStore::baseImageURL(result.value())), before);
  ASSERT_EQ(store.items().size(), 1);
  EXPECT_TRUE(store.items().first().hasEdits);
}

// A folder named like the History folder is not inside it.
TEST_F(AnnotationCommitTest, ASiblingOfTheHistoryFolderCountsAsElsewhere) {
  const QString sibling = store.historyDirectory() + QStringLiteral("-old/shot.png");
  QDir().mkpath(QFileInfo(sibling).absolutePath());
  QFile::copy(picture(QStringLiteral("s.png"), Qt::red, {5, 5}).toLocalFile(), sibling);
  const QByteArray before = readFileOrMissing(sibling);
  const auto result = store.commitAnnotations(QUrl::fromLocalFile(sibling), QUrl::fromLocalFile(sibling),
                                              picture(QStringLiteral("r.png"), Qt::blue, {5, 5}), document);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(store.isInHistory(result.value()));
  EXPECT_EQ(readFileOrMissing(sibling), before);
  EXPECT_FALSE(QFileInfo::exists(sibling + QStringLiteral(".glimmora")));

  EXPECT_EQ(store.removeAnnotations(QUrl::fromLocalFile(sibling)).value(), QUrl::fromLocalFile(sibling));
  EXPECT_EQ(readFileOrMissing(sibling), before);
}

TEST_F(AnnotationCommitTest, ACommitThatCannotPlaceTheRenderingChangesNothing) {
  const QUrl display = capture();
  ASSERT_TRUE(store.commitAnnotations(display, display, picture(QStringLiteral("r.png"), Qt::blue, {20, 10}), document).ok());
  const QUrl base = ScreenshotHistoryStore::baseImageURL(display);
  const QUrl sidecar = ScreenshotHistoryStore::sidecarURL(display);
  const QByteArray displayBefore = bytes(display), baseBefore = bytes(base), sidecarBefore = bytes(sidecar);
  const ScreenshotHistoryItem recordBefore = store.items().first();

  const auto result = store.commitAnnotations(display, display, QUrl::fromLocalFile(sandbox.path() + QStringLiteral("/gone.png")),
                                              QJsonObject{{QStringLiteral("shapes"), QJsonArray()}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(bytes(display), displayBefore);
  EXPECT_EQ(bytes(base), baseBefore);
  EXPECT_EQ(bytes(sidecar), sidecarBefore);
  EXPECT_EQ(store.items().first(), recordBefore);
  EXPECT_TRUE(temporarySidecars().isEmpty());
}

TEST_F(AnnotationCommitTest, RevertPutsTheBaseImageBack) {
  const QUrl display = capture();
  const QByteArray original = bytes(display);
  ASSERT_TRUE(store.commitAnnotations(display, display, picture(QStringLiteral("r.png"), Qt::blue, {30, 15}), document).ok());

  const auto result = store.removeAnnotations(display);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), display);
  EXPECT_EQ(bytes(display), original);
  EXPECT_FALSE(exists(ScreenshotHistoryStore::baseImageURL(display)));
  EXPECT_FALSE(exists(ScreenshotHistoryStore::sidecarURL(display)));
  const ScreenshotHistoryItem &item = store.items().first();
  EXPECT_FALSE(item.hasEdits);
  EXPECT_EQ(item.pixelWidth, 20);
  EXPECT_EQ(item.pixelHeight, 10);
}

TEST_F(AnnotationCommitTest, RevertingAnUnannotatedImageFailsAndChangesNothing) {
  const QUrl display = capture();
  const QByteArray before = bytes(display);
  const ScreenshotHistoryItem record = store.items().first();
  const auto result = store.removeAnnotations(display);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::noSuchFile);
  EXPECT_EQ(bytes(display), before);
  EXPECT_EQ(store.items().first(), record);
}

TEST_F(AnnotationCommitTest, ADocumentWithANonFiniteNumberIsRefusedBeforeAnythingChanges) {
  const QUrl display = capture();
  const QByteArray before = bytes(display);
  const auto result = store.commitAnnotations(display, display, picture(QStringLiteral("r.png"), Qt::blue, {20, 10}),
                                              QJsonObject{{QStringLiteral("zoom"), std::numeric_limits<double>::infinity()}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(bytes(display), before);
  EXPECT_FALSE(exists(ScreenshotHistoryStore::baseImageURL(display)));
  EXPECT_FALSE(store.items().first().hasEdits);
}
