#pragma once

#include "AnnotationTestImages.h"
#include "platform/BoundedImageCache.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationEditorModel.h"
#include "capture/ScreenshotHistoryStore.h"
#include "support/FakeAnnotationModelServices.h"
#include "support/StillsOnlyRecordings.h"
#include "platform/AtomicFile.h"
#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThreadPool>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// The engine document's index and caches are in step with its shapes.
inline testing::AssertionResult documentInStep(const Engine::AnnoDocument &document) {
  const Result<void> check = document.checkConsistency();
  if (check) return testing::AssertionSuccess();
  return testing::AssertionFailure() << check.errorMessage().toStdString();
}

// A model over a capture history, settings, saved styles, keys and
// wallpaper cache of its own, in the test's sandbox, rendering and
// recognising on Qt's global pool. After every change of the engine the model reports, and
// at the end of each test, the engine's document must be consistent.
class ModelFixture : public testing::Test {
protected:
  void SetUp() override {
    const QString root =
        testsupport::sandboxHome() + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(root);
    store = std::make_unique<ScreenshotHistoryStore>(root + QStringLiteral("/Support"), recordings);
    defaults = std::make_unique<UserDefaults>(root + QStringLiteral("/defaults.json"));
    wallpapers = std::make_unique<BoundedImageCache>(qint64(1) << 20, 4);
    wallpaperLeases = std::make_unique<BoundedWallpaperCacheLeases>(*wallpapers);
    model = makeModel();
    QObject::connect(model.get(), &AnnotationEditorModel::changed, model.get(),
                     [this](AnnotationEditorModel::Property property) {
                       if (property == AnnotationEditorModel::Property::revision) {
                         EXPECT_TRUE(documentInStep(model->engine().document()));
                       }
                     });
  }
  void TearDown() override {
    if (model) {
      EXPECT_TRUE(documentInStep(model->engine().document()));
    }
    // Before a derived fixture's fakes, which the model refers to.
    model.reset();
  }

  // The recogniser the fixture's models use.
  virtual SensitiveRegionFinder &sensitiveRegions() { return pooledRecognizer; }

  // Another model over the fixture's history, settings and fakes.
  AnnotationEditorModel newModel() {
    return AnnotationEditorModel(*store, *defaults, savedStyles, pooledRendering, sensitiveRegions(), *wallpaperLeases,
                                 keys, *QThreadPool::globalInstance(), AnnotationEditorModel::PictureThreads::asTheyAre);
  }
  // The same, rendering with `rendering`.
  std::unique_ptr<AnnotationEditorModel> makeModel(AnnotationRendering &rendering) {
    return std::make_unique<AnnotationEditorModel>(*store, *defaults, savedStyles, rendering, sensitiveRegions(),
                                                   *wallpaperLeases, keys, *QThreadPool::globalInstance(),
                                                   AnnotationEditorModel::PictureThreads::asTheyAre);
  }
  std::unique_ptr<AnnotationEditorModel> makeModel() { return makeModel(pooledRendering); }

  // Loads `url` and waits for its pixels, which are decoded on a worker.
  void loadNow(const std::optional<QUrl> &url) {
    model->load(url, {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isPreviewLoading(); })) << "the preview never came";
  }

  // A capture of the history made from `image`.
  QUrl importCapture(const QImage &image, const QString &name = QStringLiteral("capture.png"),
                     const char *format = "PNG") {
    const QUrl file = annotationtest::writeImage(name, image, format);
    const QUrl imported = store->importScreenshot(file, std::nullopt, std::nullopt);
    EXPECT_TRUE(store->isInHistory(imported));
    return imported;
  }

  static QString path(const QUrl &url) { return url.toLocalFile(); }
  static bool exists(const QUrl &url) { return QFileInfo::exists(url.toLocalFile()); }
  static QUrl sidecarOf(const QUrl &capture) { return ScreenshotHistoryStore::sidecarURL(capture); }
  static QUrl baseOf(const QUrl &capture) { return ScreenshotHistoryStore::baseImageURL(capture); }

  static void writeJson(const QUrl &file, const QJsonObject &object) {
    ASSERT_TRUE(AtomicFile::write(file.toLocalFile(), *JsonCoding::encode(object)));
  }

  bool isEdited(const QUrl &capture) const {
    for (const ScreenshotHistoryItem &item : store->items())
      if (item.fileName == capture.fileName()) return item.hasEdits;
    ADD_FAILURE() << "no record for " << capture.fileName().toStdString();
    return false;
  }

  // Commits and waits for the result.
  AnnotationCommitResult commit() {
    QFuture<AnnotationCommitResult> future = model->commitEdits();
    EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }, 30000));
    return future.isFinished() && future.resultCount() > 0
               ? future.result()
               : AnnotationCommitResult(Failure(QStringLiteral("The commit did not finish.")));
  }
  // How often `changed` named each property since `spy` began.
  static QHash<AnnotationEditorModel::Property, int> announcements(const QSignalSpy &spy) {
    QHash<AnnotationEditorModel::Property, int> counts;
    for (const QList<QVariant> &signal : spy) ++counts[signal.first().value<AnnotationEditorModel::Property>()];
    return counts;
  }
  // The capture a commit reports; a failed commit fails the test.
  static std::optional<QUrl> committed(const AnnotationCommitResult &result) {
    EXPECT_TRUE(result.ok()) << result.errorMessage().toStdString();
    return result.ok() ? result.value() : std::nullopt;
  }

  testsupport::StillsOnlyRecordings recordings;
  std::unique_ptr<ScreenshotHistoryStore> store;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<BoundedImageCache> wallpapers;
  std::unique_ptr<BoundedWallpaperCacheLeases> wallpaperLeases;
  testsupport::FakeActivePreset savedStyles;
  testsupport::FakeAnnotationKeyboard keys;
  PooledAnnotationRendering pooledRendering{*QThreadPool::globalInstance()};
  PooledSensitiveRegionFinder pooledRecognizer{*QThreadPool::globalInstance()};
  std::unique_ptr<AnnotationEditorModel> model;
};
