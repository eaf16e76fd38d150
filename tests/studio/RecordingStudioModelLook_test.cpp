// The preview's geometry (canvas, content mode, viewport, pointer, keystrokes,
// reframing) and the look and overlay switches of an opened project.
#include "studio/StudioModelTestSupport.h"

#include "studio/look/RecordingStudioLookModel.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace studiotest;

namespace {

class StudioLookTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;

  std::unique_ptr<RecordingStudioModel> open() {
    auto model = openedModel(services, project.url());
    EXPECT_TRUE(model->isLoaded()) << model->loadError().value_or(QString()).toStdString();
    return model;
  }

  // A synthesised pointer that rests near the right edge for the whole recording.
  void writePointerAtRightEdge(bool synthesized) {
    project.writeManifest([&](CaptureManifest &manifest) {
      manifest.pointerSynthesized = synthesized;
      manifest.pressEffectsBaked = false;
    });
    PointerCaptureFile capture;
    for (double t = 0; t <= 10; t += 0.5) capture.travel.append(PointerTravelSample{t, 0.95, 0.5});
    project.writeInput(capture);
  }
};

// --- Canvas and content mode ----------------------------------------------------------------

TEST_F(StudioLookTest, TheOpenCropEditorWidensOnlyTheOriginalCanvas) {
  RecordingEditDocument document;
  document.videoCropRect = QRectF(0.5, 0, 0.5, 1);
  project.writeEdit(document);
  auto model = open();
  const QSizeF cropped = model->basePreviewCanvasSize();
  EXPECT_EQ(model->previewCanvasSize(), cropped) << "editor closed";

  model->beginVideoCrop();
  EXPECT_EQ(model->basePreviewCanvasSize(), cropped);
  EXPECT_EQ(model->previewCanvasSize(),
            RecordingStudioCanvas::originalCanvasSize(model->videoSize(), model->style(), QRectF(0, 0, 1, 1)));
  EXPECT_GT(model->previewCanvasSize().width(), cropped.width());

  model->setExportAspect(ExportAspectPreset::square);
  EXPECT_EQ(model->previewCanvasSize(), model->basePreviewCanvasSize()) << "a fixed aspect ignores the crop editor";
  EXPECT_EQ(model->previewCanvasSize(), ExportAspect::canvasSize(ExportAspectPreset::square, model->videoSize()));
}

struct ContentModeCase {
  ExportAspectPreset aspect;
  ExportAspectContentMode mode;
  RecordingStudioCanvas::ContentMode expected;
};

class PreviewContentModes : public StudioLookTest, public testing::WithParamInterface<ContentModeCase> {};

TEST_P(PreviewContentModes, FillOnlyAFixedAspectSetToFill) {
  auto model = open();
  model->setExportAspect(GetParam().aspect);
  model->setExportAspectMode(GetParam().mode);
  EXPECT_EQ(model->previewContentMode(), GetParam().expected);
}

using Mode = RecordingStudioCanvas::ContentMode;
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewContentModes,
    testing::Values(ContentModeCase{ExportAspectPreset::original, ExportAspectContentMode::fill, Mode::fit},
                    ContentModeCase{ExportAspectPreset::original, ExportAspectContentMode::fit, Mode::fit},
                    ContentModeCase{ExportAspectPreset::square, ExportAspectContentMode::fill, Mode::fill},
                    ContentModeCase{ExportAspectPreset::vertical9x16, ExportAspectContentMode::fit, Mode::fit}));

TEST_F(StudioLookTest, TheOpenCropEditorShowsTheViewportOverTheWholeFrame) {
  RecordingEditDocument document;
  document.videoCropRect = QRectF(0.5, 0.5, 0.5, 0.5);
  document.zoomEnabled = false;
  project.writeEdit(document);
  auto model = open();
  model->beginVideoCrop();
  const ViewportFrame open = model->previewViewportFrame(3);
  EXPECT_DOUBLE_EQ(open.magnification, 1);
  EXPECT_DOUBLE_EQ(open.anchor.x(), 0.5);
  EXPECT_DOUBLE_EQ(open.anchor.y(), 0.5);
  model->cancelVideoCrop();
  const ViewportFrame closed = model->previewViewportFrame(3);
  EXPECT_NE(closed, open) << "closed, the cropped quarter is what the card shows";
}

// --- Pointer and keystrokes ---------------------------------------------------------------------

TEST_F(StudioLookTest, AHiddenCursorIsNotDrawnButStillLocated) {
  writePointerAtRightEdge(true);
  auto model = open();
  ASSERT_TRUE(model->pointerFrame(5));
  RecordingStudioStyle look = model->style();
  look.hidesCursor = true;
  model->setStyle(look);
  EXPECT_FALSE(model->pointerFrame(5));
  const auto location = model->pointerLocation(5);
  ASSERT_TRUE(location);
  EXPECT_GT(location->x(), 0.8);
}

TEST_F(StudioLookTest, ARecordingThatShowedTheRealPointerDrawsNoneButReframesAfterIt) {
  writePointerAtRightEdge(false);
  auto model = open();
  EXPECT_TRUE(model->pointerTimeline().frames().empty());
  EXPECT_FALSE(model->pointerFrame(5));
  EXPECT_FALSE(model->pointerLocation(5));

  model->setExportAspect(ExportAspectPreset::vertical9x16);
  ASSERT_TRUE(model->previewReframe());
  EXPECT_GT(model->previewReframe()->frame(5).anchor.x(), 0.6) << "the crop window follows the recorded pointer";
}

TEST_F(StudioLookTest, WithoutPointerDataAFilledAspectStaysCentred) {
  auto model = open();
  model->setExportAspect(ExportAspectPreset::vertical9x16);
  ASSERT_TRUE(model->previewReframe());
  EXPECT_NEAR(model->previewReframe()->frame(5).anchor.x(), 0.5, 1e-6);
}

TEST_F(StudioLookTest, KeystrokeCaptionsAreFoundAtTheSourceTimeOfTheEdit) {
  PointerCaptureFile capture;
  capture.keystrokes.append(RecordingKeystrokeEvent{0.0, {}, QStringLiteral("A")});
  capture.keystrokes.append(RecordingKeystrokeEvent{5.2, {}, QStringLiteral("B")});
  project.writeInput(capture);
  RecordingEditDocument document;
  document.clips = std::vector<RecordingClipSegment>{{QUuid::createUuid(), 5, 10, 1}};
  project.writeEdit(document);
  auto model = open();
  ASSERT_EQ(model->duration(), 5);
  const auto shown = model->keystrokeCaption(0.5);
  ASSERT_TRUE(shown) << "editor 0.5 s is source 5.5 s, just after the second key";
  EXPECT_EQ(shown->key, QStringLiteral("B"));
  EXPECT_FALSE(model->keystrokeCaption(4.5)) << "source 9.5 s is long after every key";
  model->setShowsKeystrokes(false);
  EXPECT_FALSE(model->keystrokeCaption(0.5));
}

// --- Reframe and motion rebuilds ------------------------------------------------------------------

TEST_F(StudioLookTest, FittingAFixedAspectDropsTheReframeAndRebuildsTheMotion) {
  auto model = open();
  model->setExportAspect(ExportAspectPreset::square);
  ASSERT_TRUE(model->previewReframe());
  QSignalSpy motion(model.get(), &RecordingStudioModel::motionTimelineChanged);
  model->setExportAspectMode(ExportAspectContentMode::fit);
  EXPECT_FALSE(model->previewReframe());
  EXPECT_EQ(motion.size(), 1);
  EXPECT_EQ(model->previewContentMode(), RecordingStudioCanvas::ContentMode::fit);

  // An equal value still saves and rebuilds, silently.
  QSignalSpy mode(model.get(), &RecordingStudioModel::exportAspectModeChanged);
  model->setExportAspectMode(ExportAspectContentMode::fit);
  EXPECT_EQ(mode.size(), 0);
  EXPECT_EQ(motion.size(), 2);
}

TEST_F(StudioLookTest, AnExportConfigurationsMotionFollowsEveryEdit) {
  RecordingEditDocument document;
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = 1;
  cue.end = 3;
  cue.zoom = 2.5;
  cue.anchorMode = ZoomAnchorMode::pinnedAnchor;
  cue.pinnedPoint = QPointF(0.8, 0.3);
  document.zoomCues = std::vector<ZoomCue>{cue};
  project.writeEdit(document);
  auto model = open();
  constexpr double kInside = 2.5;
  const auto exported = [&] { return model->makeExportConfiguration().motionTimeline.sample(kInside); };
  const auto first = exported();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isZoomed);
  EXPECT_EQ(first, model->motionTimeline().sample(kInside)) << "the preview and the export agree";

  // Every edit of what the motion is made from reaches the next configuration,
  // and going back gives the first motion again.
  const RecordingStudioStyle look = model->style();
  RecordingStudioStyle padded = look;
  padded.padding = look.padding + 0.1;
  model->setStyle(padded);
  const auto afterPadding = exported();
  EXPECT_NE(afterPadding, first);
  EXPECT_EQ(afterPadding, model->motionTimeline().sample(kInside));
  model->setZoomEnabled(false);
  ASSERT_TRUE(exported());
  EXPECT_FALSE(exported()->isZoomed);
  model->setZoomEnabled(true);
  model->setStyle(look);
  EXPECT_EQ(exported(), first);
  model->setExportAspect(ExportAspectPreset::square);
  EXPECT_NE(exported(), first);
  EXPECT_EQ(exported(), model->motionTimeline().sample(kInside));
}

TEST_F(StudioLookTest, NothingIsRebuiltBeforeTheProjectHasOpened) {
  RecordingStudioModel model(project.url(), services.bundle());
  QSignalSpy motion(&model, &RecordingStudioModel::motionTimelineChanged);
  QSignalSpy reframe(&model, &RecordingStudioModel::previewReframeChanged);
  model.setExportAspect(ExportAspectPreset::square);
  model.setExportAspectMode(ExportAspectContentMode::fill);
  EXPECT_FALSE(model.previewReframe());
  EXPECT_EQ(motion.size(), 0);
  EXPECT_EQ(reframe.size(), 0);
  EXPECT_FALSE(model.hasUnsavedChanges());
  model.teardown();
}

// --- The look ---------------------------------------------------------------------------------------

struct LookChange {
  const char *name;
  std::function<void(RecordingStudioStyle &)> change;
  int motionRebuilds;
  int layoutRebuilds;
};

class LookChanges : public StudioLookTest, public testing::WithParamInterface<LookChange> {};

TEST_P(LookChanges, RebuildOnlyTheTimelinesTheyMove) {
  project.addCamera();
  auto model = open();
  ASSERT_TRUE(model->hasCameraVideo());
  QSignalSpy motion(model.get(), &RecordingStudioModel::motionTimelineChanged);
  QSignalSpy layouts(model.get(), &RecordingStudioModel::cameraLayoutTimelineChanged);
  QSignalSpy styles(model.get(), &RecordingStudioModel::styleChanged);
  RecordingStudioStyle look = model->style();
  GetParam().change(look);
  model->setStyle(look);
  EXPECT_EQ(styles.size(), 1);
  EXPECT_EQ(motion.size(), GetParam().motionRebuilds);
  EXPECT_EQ(layouts.size(), GetParam().layoutRebuilds);
  EXPECT_TRUE(model->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookChanges,
    testing::Values(
        LookChange{"shadow", [](RecordingStudioStyle &s) { s.shadow = 0.1; }, 0, 0},
        LookChange{"cursorScale", [](RecordingStudioStyle &s) { s.cursorScale = 2.5; }, 0, 0},
        LookChange{"hidesCursor", [](RecordingStudioStyle &s) { s.hidesCursor = true; }, 0, 0},
        LookChange{"background",
                   [](RecordingStudioStyle &s) {
                     s.background = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::black());
                   },
                   0, 0},
        LookChange{"skinSmoothing", [](RecordingStudioStyle &s) { s.camera.beauty.skinSmoothing = 0.5; }, 0, 0},
        LookChange{"padding", [](RecordingStudioStyle &s) { s.padding = 0.12; }, 1, 0},
        LookChange{"cornerRadius", [](RecordingStudioStyle &s) { s.cornerRadius = 0.05; }, 1, 0},
        LookChange{"roundness", [](RecordingStudioStyle &s) { s.camera.roundness = 1; }, 1, 0},
        LookChange{"hiddenCamera", [](RecordingStudioStyle &s) { s.camera.isVisible = false; }, 1, 0},
        LookChange{"layout",
                   [](RecordingStudioStyle &s) { s.camera.layout.corner = RecordingCameraLayout::Corner::topLeading; }, 1,
                   1}),
    [](const testing::TestParamInfo<LookChange> &info) { return std::string(info.param.name); });

TEST_F(StudioLookTest, AnEqualLookIsSilentButStillSavesTheDraft) {
  auto model = open();
  ASSERT_TRUE(model->saveProject());
  QSignalSpy styles(model.get(), &RecordingStudioModel::styleChanged);
  QSignalSpy motion(model.get(), &RecordingStudioModel::motionTimelineChanged);
  QSignalSpy changed(model.get(), &RecordingStudioModel::hasUnsavedChangesChanged);
  model->setStyle(model->style());
  EXPECT_EQ(styles.size(), 0);
  EXPECT_EQ(motion.size(), 0);
  EXPECT_EQ(changed.size(), 1) << "marked changed until the draft finds it equal";
  services.scheduler.advance(0.3);
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
}

TEST_F(StudioLookTest, OnlyANewBackgroundChosenInAnOpenProjectIsRemembered) {
  const AnnotationBackgroundStyle before = RecordingStudioDefaults::background(services.defaults);
  const AnnotationBackgroundStyle black = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::black());
  ASSERT_FALSE(before == black);
  RecordingEditDocument document;
  RecordingStudioStyle stored;
  stored.background = black;
  document.style = stored;
  project.writeEdit(document);
  auto model = open();
  ASSERT_EQ(model->style().background, black);
  EXPECT_EQ(RecordingStudioDefaults::background(services.defaults), before) << "opening never stores the background";

  RecordingStudioStyle look = model->style();
  look.background = before;
  model->setStyle(look);
  look.padding = 0.1;
  model->setStyle(look);
  EXPECT_EQ(RecordingStudioDefaults::background(services.defaults), before);
  look.background = black;
  model->setStyle(look);
  EXPECT_EQ(RecordingStudioDefaults::background(services.defaults), black);
  RecordingStudioDefaults::setBackground(services.defaults, before);
}

// --- Wallpapers ---------------------------------------------------------------------------------

QString wallpaperOf(const RecordingStudioStyle &style) {
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.background.fill);
  return wallpaper ? wallpaper->url.toLocalFile() : QString();
}

AnnotationBackgroundStyle wallpaperAt(const QString &path) {
  return AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(path)});
}

void writePicture(const QString &path, QColor colour) {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, "PNG"));
}

TEST_F(StudioLookTest, APickedWallpaperStaysWhereItLiesThroughSavingAndReopening) {
  const auto restore = qScopeGuard([this, before = RecordingStudioDefaults::background(services.defaults)] {
    RecordingStudioDefaults::setBackground(services.defaults, before);
  });
  QTemporaryDir pictures;
  const QString picked = pictures.filePath(QStringLiteral("Beach.PNG"));
  writePicture(picked, Qt::darkCyan);
  const QDir media(project.file(QStringLiteral("media")));
  {
    auto model = open();
    RecordingStudioStyle look = model->style();
    look.background = wallpaperAt(picked);
    model->setStyle(look);
    EXPECT_EQ(wallpaperOf(model->style()), picked);
    ASSERT_TRUE(model->saveProject());
    const auto saved = project.readEdit();
    ASSERT_TRUE(saved);
    EXPECT_EQ(wallpaperOf(saved->appliedStyle(project.path())), picked);
    model->teardown();
  }
  auto reopened = open();
  EXPECT_EQ(wallpaperOf(reopened->style()), picked);
  EXPECT_FALSE(reopened->style().hasMissingCustomWallpaper());
  EXPECT_EQ(QImage(picked).pixelColor(0, 0), QColor(Qt::darkCyan));
  EXPECT_TRUE(media.entryList(QDir::Files).isEmpty()) << "no copy of the picture";

  // The next recording starts from the same file, also without a copy.
  ProjectFolder next(QStringLiteral("Next"));
  auto fresh = openedModel(services, next.url());
  ASSERT_TRUE(fresh->isLoaded());
  EXPECT_EQ(wallpaperOf(fresh->style()), picked);
  EXPECT_FALSE(QDir(next.file(QStringLiteral("media"))).exists());
}

TEST_F(StudioLookTest, AWallpaperEarlierVersionsCopiedIntoTheProjectKeepsOpeningAndSaving) {
  // As they left it: a copy named after its content in the media folder, and the edit naming it.
  ASSERT_TRUE(QDir().mkpath(project.file(QStringLiteral("media"))));
  const QString copy = project.file(QStringLiteral("media/wallpaper-5C1D2A0E9B7F4C3A8E6D1B2C3A4F5E6D.png"));
  writePicture(copy, Qt::darkMagenta);
  RecordingEditDocument document;
  document.formatVersion = RecordingEditDocument::kCurrentFormatVersion;
  RecordingStudioStyle stored;
  stored.background = wallpaperAt(copy);
  document.style = stored;
  project.writeEdit(document);
  {
    auto model = open();
    EXPECT_EQ(wallpaperOf(model->style()), copy);
    RecordingStudioStyle look = model->style();
    look.padding = 0.1;
    model->setStyle(look);
    ASSERT_TRUE(model->saveProject());
    EXPECT_TRUE(QFile::exists(copy)) << "saving keeps the file the edit names";
    model->teardown();
  }
  auto reopened = open();
  EXPECT_EQ(wallpaperOf(reopened->style()), copy);
  EXPECT_DOUBLE_EQ(reopened->style().padding, 0.1);
  EXPECT_EQ(QImage(copy).pixelColor(0, 0), QColor(Qt::darkMagenta));
}

TEST_F(StudioLookTest, LeavingATileTheHoverHasLeftKeepsTheNewerPreview) {
  auto model = open();
  ASSERT_TRUE(model->saveProject());
  const auto a = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::black());
  const auto b = AnnotationBackgroundStyle::none();
  model->previewBackground(a, true);
  model->previewBackground(b, true);
  model->previewBackground(a, false);
  ASSERT_TRUE(model->previewBackground());
  EXPECT_EQ(*model->previewBackground(), b);
  model->previewBackground(b, false);
  EXPECT_FALSE(model->previewBackground());
  EXPECT_FALSE(model->hasUnsavedChanges()) << "a hover preview is no change of the project";
}

struct PressEffectsCase {
  bool hasManifest;
  std::optional<bool> synthesized;
  std::optional<bool> baked;
  bool expected;
};

class PressEffects : public StudioLookTest, public testing::WithParamInterface<PressEffectsCase> {};

TEST_P(PressEffects, NeedASynthesisedPointerAndEffectsNotBakedIn) {
  if (GetParam().hasManifest)
    project.writeManifest([&](CaptureManifest &manifest) {
      manifest.pointerSynthesized = GetParam().synthesized;
      manifest.pressEffectsBaked = GetParam().baked;
    });
  auto model = open();
  EXPECT_EQ(model->canShowPressEffects(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PressEffects,
                         testing::Values(PressEffectsCase{false, {}, {}, false}, PressEffectsCase{true, true, false, true},
                                         PressEffectsCase{true, true, std::nullopt, false},
                                         PressEffectsCase{true, true, true, false},
                                         PressEffectsCase{true, std::nullopt, false, false},
                                         PressEffectsCase{true, false, false, false}));

}  // namespace
