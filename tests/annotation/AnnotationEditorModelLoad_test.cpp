#include "AnnotationBuilders.h"
#include "ModelFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace annotationtest;
using Property = AnnotationEditorModel::Property;

namespace {

AnnotationBackgroundSettings solidLook(double red) {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::solid({QStringLiteral("c"), QStringLiteral("C"), red, 0.2, 0.3, 1});
  settings.padding = 0.1;
  return settings;
}

AnnotationDocument documentWith(qint64 version, const QList<Engine::AnnoShape> &shapes,
                                const AnnotationBackgroundSettings &look) {
  return {version,
          QStringLiteral("ignored-name.png"),
          shapes,
          {binding("arrow", "box", Engine::ArrowTerminal::end)},
          look};
}

const QList<Engine::AnnoShape> kShapes{rectangle("box", 10, 10, 40, 30), arrow("arrow", 60, 60, {30, 20, 1})};

}  // namespace

class ModelLoad : public ModelFixture {};

TEST_F(ModelLoad, WithoutAUrlOnlyDismisses) {
  int dismissed = 0;
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  model->load(std::nullopt, [&] { ++dismissed; });
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(model->sourceURL().has_value());
  EXPECT_EQ(model->revision(), 0);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(ModelLoad, ACaptureWithoutSidecarTakesTheActiveStyle) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  const AnnotationBackgroundPreset preset{QUuid::createUuid(), solidLook(0.9)};
  savedStyles.active = preset;
  loadNow(capture);
  EXPECT_EQ(model->sourceURL(), capture);
  EXPECT_EQ(model->baseImageURL(), capture);
  EXPECT_EQ(model->imageSize(), QSize(120, 80));
  EXPECT_EQ(model->previewImage().size(), QSize(120, 80));
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_EQ(model->backgroundSettings(), solidLook(0.9));
  EXPECT_EQ(model->appliedBackgroundPresetID(), preset.id);
  EXPECT_FALSE(model->errorMessage().has_value());
  // The style applied at load is no unsaved change.
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_EQ(model->engine().viewport.imageSize, QSizeF(120, 80));
}

// The pixels are decoded on a worker: the load returns with the image's size
// and no pixels, and of two loads in a row the later one's pixels stay.
TEST_F(ModelLoad, ThePixelsComeFromAWorkerAndTheLatestLoadWins) {
  const QUrl first = importCapture(annotationtest::quadrants(120, 80), QStringLiteral("first.png"));
  const QUrl second = importCapture(annotationtest::quadrants(60, 40), QStringLiteral("second.png"));
  model->load(first, {});
  EXPECT_TRUE(model->isPreviewLoading());
  EXPECT_TRUE(model->previewImage().isNull());
  EXPECT_EQ(model->imageSize(), QSize(120, 80)) << "measured from the file's header at once";
  EXPECT_FALSE(model->errorMessage().has_value()) << "loading is no failure";
  model->load(second, {});
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isPreviewLoading(); }));
  EXPECT_EQ(model->previewImage().size(), QSize(60, 40));
  QTest::qWait(200);
  EXPECT_EQ(model->previewImage().size(), QSize(60, 40)) << "the first load's pixels came after";

  // Released while decoding: nothing comes afterwards.
  model->load(first, {});
  model->releaseEditorResources();
  EXPECT_FALSE(model->isPreviewLoading());
  QTest::qWait(200);
  EXPECT_TRUE(model->previewImage().isNull());
}

TEST_F(ModelLoad, ADamagedActiveStyleIsHeldToTheImportRanges) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  AnnotationBackgroundSettings huge = solidLook(0.9);
  huge.padding = 5000;
  huge.watermark.fontSize = 1e7;
  huge.camera.zoom = 90;
  savedStyles.active = AnnotationBackgroundPreset{QUuid::createUuid(), huge};
  loadNow(capture);
  EXPECT_DOUBLE_EQ(model->backgroundSettings().padding, 0.45);
  EXPECT_DOUBLE_EQ(model->backgroundSettings().watermark.fontSize, 160);
  EXPECT_DOUBLE_EQ(model->backgroundSettings().camera.zoom, 2.5);
}

TEST_F(ModelLoad, AVersionTwoSidecarWithItsBaseImageOpensTheBase) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  ASSERT_TRUE(QFile::copy(path(capture), path(baseOf(capture))));
  writeJson(sidecarOf(capture), *documentWith(2, kShapes, solidLook(0.4)).toJson());
  savedStyles.active = AnnotationBackgroundPreset{QUuid::createUuid(), solidLook(0.9)};

  loadNow(capture);
  EXPECT_EQ(model->baseImageURL(), baseOf(capture));
  EXPECT_EQ(model->engine().document().shapes(), kShapes);
  EXPECT_EQ(model->engine().document().bindings().size(), 1);
  EXPECT_EQ(model->backgroundSettings(), solidLook(0.4));
  EXPECT_FALSE(model->appliedBackgroundPresetID().has_value());
  EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ModelLoad, AVersionTwoSidecarWithoutItsBaseImageOffersNothingToDrawAgain) {
  // The capture's pixels already show the shapes: loading them again over
  // those pixels would draw them twice at the next save.
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  writeJson(sidecarOf(capture), *documentWith(2, kShapes, solidLook(0.4)).toJson());
  loadNow(capture);
  EXPECT_EQ(model->baseImageURL(), capture);
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_EQ(model->backgroundSettings(), AnnotationBackgroundSettings());
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(model->errorMessage().has_value());
}

TEST_F(ModelLoad, AVersionOneSidecarGivesItsBackgroundOnly) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  ASSERT_TRUE(QFile::copy(path(capture), path(baseOf(capture))));
  writeJson(sidecarOf(capture), *documentWith(1, kShapes, solidLook(0.4)).toJson());
  savedStyles.active = AnnotationBackgroundPreset{QUuid::createUuid(), solidLook(0.9)};
  loadNow(capture);
  EXPECT_EQ(model->baseImageURL(), capture);
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_EQ(model->backgroundSettings(), solidLook(0.4));
  EXPECT_FALSE(model->appliedBackgroundPresetID().has_value());
}

TEST_F(ModelLoad, AnUnreadableSidecarCountsAsNone) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  ASSERT_TRUE(QFile::copy(path(capture), path(baseOf(capture))));
  QFile sidecar(path(sidecarOf(capture)));
  ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
  sidecar.write("{ not json");
  sidecar.close();
  const AnnotationBackgroundPreset preset{QUuid::createUuid(), solidLook(0.9)};
  savedStyles.active = preset;

  loadNow(capture);
  EXPECT_EQ(model->baseImageURL(), capture);
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_EQ(model->backgroundSettings(), solidLook(0.9));
  EXPECT_EQ(model->appliedBackgroundPresetID(), preset.id);
  EXPECT_FALSE(model->hasUnsavedChanges());
  // Reading leaves the file as it was.
  QFile check(path(sidecarOf(capture)));
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("{ not json"));
}

TEST_F(ModelLoad, ADamagedSidecarOpensClampedWithoutLosingTheCapture) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  ASSERT_TRUE(QFile::copy(path(capture), path(baseOf(capture))));
  AnnotationDocument document = documentWith(3, kShapes, solidLook(0.4));
  document.shapes[0].as<Engine::GeoProps>()->w = 1e200;
  document.background.padding = 50;
  QJsonObject json = *document.toJson();
  json.insert(QStringLiteral("futureFeature"), QJsonObject{{QStringLiteral("a"), 1}});
  writeJson(sidecarOf(capture), json);

  loadNow(capture);
  ASSERT_EQ(model->engine().document().shapes().size(), 2);
  EXPECT_EQ(model->engine().document().shapes()[0].as<Engine::GeoProps>()->w, AnnotationDocument::kMaximumLength);
  EXPECT_EQ(model->backgroundSettings().padding, 0.45);
  EXPECT_EQ(model->baseImageURL(), baseOf(capture));
  EXPECT_FALSE(model->previewImage().isNull());
}

struct PreviewCase {
  const char *name;
  QSize size;
  bool lowResolution;
  bool downscaled;
  int previewLongerSide;
};
class ModelPreview : public ModelFixture, public testing::WithParamInterface<PreviewCase> {};
TEST_P(ModelPreview, DownscalesOnlyAboveTheLimitWhileTheSettingIsOn) {
  const PreviewCase &row = GetParam();
  defaults->setBool(QStringLiteral("lowResolutionEditorPreview"), row.lowResolution);
  QImage image(row.size, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QUrl capture = importCapture(image);
  loadNow(capture);
  EXPECT_EQ(model->isPreviewDownscaled(), row.downscaled);
  EXPECT_EQ(std::max(model->previewImage().width(), model->previewImage().height()), row.previewLongerSide);
  // Geometry always uses the image's own size.
  EXPECT_EQ(model->imageSize(), row.size);
}
const PreviewCase kPreviewCases[] = {
    {"just_above_the_limit", {2881, 100}, true, true, 2880},
    {"at_the_limit", {2880, 2880}, true, false, 2880},
    {"setting_off", {2881, 100}, false, false, 2881},
};
INSTANTIATE_TEST_SUITE_P(Sizes, ModelPreview, testing::ValuesIn(kPreviewCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModelLoad, AnOrientedCaptureIsMeasuredAndShownUpright) {
  const QUrl file = annotationtest::writeFile(
      QStringLiteral("turned.jpg"), annotationtest::jpegWithOrientation(annotationtest::quadrants(80, 40), 6));
  const QUrl capture = store->importScreenshot(file, std::nullopt, std::nullopt);
  loadNow(capture);
  EXPECT_EQ(model->imageSize(), QSize(40, 80));
  EXPECT_EQ(model->previewImage().size(), QSize(40, 80));
  EXPECT_EQ(model->engine().viewport.imageSize, QSizeF(40, 80));
}

TEST_F(ModelLoad, AnUnreadableImageReportsAndKeepsWhatItLoaded) {
  const QUrl file = annotationtest::writeFile(QStringLiteral("broken.png"), "not an image at all");
  loadNow(file);
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Unable to load screenshot."));
  EXPECT_TRUE(model->previewImage().isNull());
  EXPECT_EQ(model->sourceURL(), file);
  EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(ModelLoad, ReleaseFreesEverythingAndALaterLoadWorks) {
  const QUrl capture = importCapture(annotationtest::quadrants(120, 80));
  ASSERT_TRUE(QFile::copy(path(capture), path(baseOf(capture))));
  writeJson(sidecarOf(capture), *documentWith(2, kShapes, solidLook(0.4)).toJson());
  loadNow(capture);
  ASSERT_EQ(wallpapers->leaseCount(), 1);
  model->releaseEditorResources();
  EXPECT_FALSE(model->sourceURL().has_value());
  EXPECT_FALSE(model->baseImageURL().has_value());
  EXPECT_TRUE(model->previewImage().isNull());
  EXPECT_EQ(model->imageSize(), QSize(0, 0));
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_EQ(wallpapers->leaseCount(), 0);
  // The look is kept.
  EXPECT_EQ(model->backgroundSettings(), solidLook(0.4));

  loadNow(capture);
  EXPECT_EQ(model->engine().document().shapes(), kShapes);
}

TEST_F(ModelLoad, TheWallpaperCacheSurvivesAReloadAndRevisionOnlyGrows) {
  const QUrl first = importCapture(annotationtest::quadrants(60, 40), QStringLiteral("a.png"));
  const QUrl second = importCapture(annotationtest::quadrants(60, 40), QStringLiteral("b.png"));
  loadNow(first);
  const quint64 generation = wallpapers->currentGeneration();
  const qint64 revisionAfterFirst = model->revision();
  EXPECT_GE(revisionAfterFirst, 1);
  loadNow(second);
  EXPECT_EQ(wallpapers->currentGeneration(), generation);
  EXPECT_EQ(wallpapers->leaseCount(), 1);
  EXPECT_GT(model->revision(), revisionAfterFirst);
}

TEST_F(ModelLoad, AssigningEqualValuesNotifiesNobody) {
  const QUrl capture = importCapture(annotationtest::quadrants(60, 40));
  loadNow(capture);
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  ASSERT_TRUE(model->setBackgroundSettings(AnnotationBackgroundSettings(model->backgroundSettings())));
  model->setAppliedBackgroundPresetID(model->appliedBackgroundPresetID());
  EXPECT_EQ(spy.count(), 0);
  ASSERT_TRUE(model->setBackgroundSettings(solidLook(0.5)));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.first().first().value<Property>(), Property::backgroundSettings);
}
