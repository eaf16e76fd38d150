#include "studio/StudioModelTestSupport.h"

#include <QSignalSpy>

using namespace studiotest;

namespace {

// A loaded ten-second project (editor time equals source time until clips change).
class StudioEditingTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
  }

  QString undoName() const { return model->editUndoManager().undoActionName(); }
  QString redoName() const { return model->editUndoManager().redoActionName(); }

  RecordingTextOverlay onlyText() const { return model->textOverlays().front(); }
};

// --- The lane pattern ------------------------------------------------------------------

TEST_F(StudioEditingTest, RemovingAndUndoingRestoresTheTextAtItsPlaceUnderOneName) {
  model->addText(1);
  model->addText(4);
  model->addText(7);
  const auto before = model->textOverlays();
  const QUuid middle = before[1].id;
  const int revision = model->undoRevision();
  model->removeText(middle);
  EXPECT_EQ(model->textOverlays().size(), 2u);
  EXPECT_EQ(undoName(), "Remove Text");
  EXPECT_GT(model->undoRevision(), revision);
  model->undo();
  EXPECT_EQ(model->textOverlays(), before);
  EXPECT_EQ(redoName(), "Remove Text");
  model->redo();
  EXPECT_EQ(model->textOverlays().size(), 2u);
  EXPECT_EQ(undoName(), "Remove Text");

  const int steady = model->undoRevision();
  model->removeText(QUuid::createUuid());
  EXPECT_EQ(model->undoRevision(), steady) << "removing nothing registers nothing";
}

TEST_F(StudioEditingTest, UndoingAnAddClearsTheSelectionOfTextsButNotOfZooms) {
  model->addText(2);
  ASSERT_TRUE(model->textLane().selectedID());
  model->undo();
  EXPECT_FALSE(model->textLane().selectedID());

  model->addZoomCue(2);
  const auto cue = model->zoomLane().selectedID();
  ASSERT_TRUE(cue);
  model->undo();
  EXPECT_EQ(model->zoomLane().selectedID(), cue) << "the zoom lane keeps its selection";
  EXPECT_FALSE(model->selectedCue());
  model->redo();
  EXPECT_TRUE(model->selectedCue());
}

TEST_F(StudioEditingTest, ABurstOfInspectorChangesIsOneStepNamedAfterTheLast) {
  model->addText(2);
  const RecordingTextOverlay original = onlyText();
  const int steps = int(model->editUndoManager().undoCount());
  for (double size : {0.1, 0.12, 0.14}) {
    RecordingTextOverlay text = onlyText();
    text.fontSize = size;
    model->editText(text, size < 0.14 ? "Change Text Size" : "Edit Text");
    services.scheduler.advance(0.2);
  }
  EXPECT_EQ(int(model->editUndoManager().undoCount()), steps);
  services.scheduler.advance(0.39);
  EXPECT_EQ(int(model->editUndoManager().undoCount()), steps);
  services.scheduler.advance(0.02);
  EXPECT_EQ(int(model->editUndoManager().undoCount()), steps + 1);
  EXPECT_EQ(undoName(), "Edit Text");
  model->undo();
  EXPECT_EQ(onlyText(), original);
}

TEST_F(StudioEditingTest, AGestureEndCoversAPendingInspectorBurst) {
  model->addText(2);
  const RecordingTextOverlay original = onlyText();
  RecordingTextOverlay text = original;
  text.fontSize = 0.2;
  model->editText(text, "Change Text Size");
  text.center = QPointF(0.2, 0.3);
  model->setText(text);
  model->textLane().commitEdit("Move Text");
  EXPECT_EQ(undoName(), "Move Text");
  const std::size_t steps = model->editUndoManager().undoCount();
  services.scheduler.advance(1);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps) << "the coalescing end finds no open edit";
  model->undo();
  EXPECT_EQ(onlyText(), original);

  // A drag that ends where it began makes no step.
  model->textLane().beginEdit();
  model->setText(onlyText());
  model->textLane().commitEdit("Move Text");
  EXPECT_EQ(model->editUndoManager().undoCount(), steps - 1);
}

struct LiveClampCase {
  const char *name;
  double fontSize;
  QPointF center;
  double start;
  double end;
  double expectedFontSize;
  QPointF expectedCenter;
  double expectedStart;
  double expectedEnd;
};

const LiveClampCase kTextClamps[] = {
    {"tooLargeAndOffCanvas", 0.5, {1.2, -0.1}, 2, 4, 0.3, {1, 0}, 2, 4},
    {"tooSmall", 0.001, {0.5, 0.5}, 2, 4, 0.02, {0.5, 0.5}, 2, 4},
    {"shorterThanATenth", 0.08, {0.5, 0.5}, 3, 3.05, 0.08, {0.5, 0.5}, 3, 3.1},
    {"pastTheEnd", 0.08, {0.5, 0.5}, 12, 14, 0.08, {0.5, 0.5}, 9.9, 10},
};

class TextClamps : public StudioEditingTest, public testing::WithParamInterface<LiveClampCase> {};

TEST_P(TextClamps, LiveTextChangesAreClampedIntoRange) {
  model->addText(2);
  RecordingTextOverlay text = onlyText();
  text.fontSize = GetParam().fontSize;
  text.center = GetParam().center;
  text.start = GetParam().start;
  text.end = GetParam().end;
  model->setText(text);
  EXPECT_DOUBLE_EQ(onlyText().fontSize, GetParam().expectedFontSize);
  EXPECT_EQ(onlyText().center, GetParam().expectedCenter);
  EXPECT_NEAR(onlyText().start, GetParam().expectedStart, 1e-9);
  EXPECT_NEAR(onlyText().end, GetParam().expectedEnd, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextClamps, testing::ValuesIn(kTextClamps),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StudioEditingTest, AudioClipChangesAreClampedLikeALoadedClip) {
  RecordingAudioClip clip;
  clip.id = QUuid::createUuid();
  clip.fileName = "A.m4a";
  clip.fileDuration = 0.05;
  clip.trimEnd = 0.05;
  RecordingEditDocument document = model->currentDocument();
  document.audioClips = std::vector<RecordingAudioClip>{clip};
  project.writeEdit(document);
  model->teardown();
  QFile::remove(project.file("edit.draft.json"));
  model = openedModel(services, project.url());
  ASSERT_EQ(model->audioClips().size(), 1u);
  RecordingAudioClip changed = model->audioClips().front();
  changed.trimStart = 1;
  changed.trimEnd = 3;
  changed.start = -4;
  changed.volume = 1.5;
  model->setAudioClip(changed);
  const RecordingAudioClip stored = model->audioClips().front();
  EXPECT_EQ(stored.trimStart, 0);
  EXPECT_DOUBLE_EQ(stored.trimEnd, 0.05) << "the file's end wins over the 0.1 s minimum";
  EXPECT_EQ(stored.start, 0);
  EXPECT_EQ(stored.volume, 1);
}

TEST_F(StudioEditingTest, SelectingAnUnknownItemChangesNoSelection) {
  model->addText(2);
  model->selectClip(model->clipTimeline().segments.front().id);
  ASSERT_TRUE(model->selectedClipID());
  model->selectText(QUuid::createUuid());
  EXPECT_TRUE(model->selectedClipID());
  model->selectText(onlyText().id);
  EXPECT_FALSE(model->selectedClipID());
  EXPECT_EQ(model->textLane().selectedID(), onlyText().id);
}

// --- Clips --------------------------------------------------------------------------------

TEST_F(StudioEditingTest, SplittingMakesTwoClipsAndUndoesAsOneStep) {
  const QUuid whole = model->clipTimeline().segments.front().id;
  model->seek(2);
  model->splitClip(5);
  ASSERT_EQ(model->clipTimeline().segments.size(), 2u);
  EXPECT_EQ(model->clipTimeline().segments[0].id, whole);
  EXPECT_EQ(model->clipTimeline().segments[0].sourceEnd, 5);
  EXPECT_EQ(model->selectedClipID(), model->clipTimeline().segments[1].id);
  EXPECT_EQ(model->currentTime(), 5);
  EXPECT_EQ(undoName(), "Split Clip");
  model->undo();
  EXPECT_EQ(model->clipTimeline().segments.size(), 1u);
  EXPECT_EQ(model->currentTime(), 2);
  EXPECT_EQ(model->selectedClipID(), whole) << "with no earlier selection, the first clip";
  model->redo();
  EXPECT_EQ(model->clipTimeline().segments.size(), 2u);
  EXPECT_EQ(undoName(), "Split Clip");

  const std::size_t steps = model->editUndoManager().undoCount();
  model->splitClip(5.1);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps) << "0.1 s from a clip's start is too close";
}

TEST_F(StudioEditingTest, ClipSpeedsAreLimitedAndDrawTheBadges) {
  const QUuid clip = model->clipTimeline().segments.front().id;
  model->setClipSpeed(12, clip);
  EXPECT_EQ(model->clipTimeline().segments.front().speed, 8);
  EXPECT_DOUBLE_EQ(model->duration(), 1.25);
  ASSERT_EQ(model->speedBadgeTimeline().spans().size(), 1u);
  model->setClipSpeed(0.5, clip);
  EXPECT_EQ(model->clipTimeline().segments.front().speed, 1);
  EXPECT_TRUE(model->speedBadgeTimeline().spans().empty());
  const std::size_t steps = model->editUndoManager().undoCount();
  model->setClipSpeed(1.0000005, clip);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps);
}

TEST_F(StudioEditingTest, DeletingTheMiddleClipSelectsTheOneThatFollowed) {
  model->splitClip(3);
  model->splitClip(6);
  ASSERT_EQ(model->clipTimeline().segments.size(), 3u);
  const QUuid last = model->clipTimeline().segments[2].id;
  model->selectClip(model->clipTimeline().segments[1].id);
  model->deleteSelectedClip();
  ASSERT_EQ(model->clipTimeline().segments.size(), 2u);
  EXPECT_EQ(model->currentTime(), 3);
  EXPECT_EQ(model->selectedClipID(), last);
  EXPECT_DOUBLE_EQ(model->duration(), 7);
  EXPECT_EQ(undoName(), "Delete Clip");

  model->resetClips();
  ASSERT_EQ(model->clipTimeline().segments.size(), 1u);
  EXPECT_EQ(model->clipTimeline().segments.front().sourceEnd, 10);
  EXPECT_FALSE(model->canDeleteSelectedClip());
  EXPECT_EQ(undoName(), "Reset Clips");
}

TEST_F(StudioEditingTest, TrimmingSkimsTheClipsFirstFrameAndKeepsThePlayhead) {
  model->splitClip(5);
  model->seek(6);
  RecordingClipSegment second = model->clipTimeline().segments[1];
  second.sourceEnd = 8;
  model->trimClip(second);
  EXPECT_DOUBLE_EQ(model->duration(), 8);
  EXPECT_EQ(model->currentTime(), 6);
  EXPECT_EQ(model->hoverPreviewTime(), 5);
  EXPECT_EQ(undoName(), "Trim Clip");
}

// --- Zoom cues ------------------------------------------------------------------------------

struct ZoomAddCase {
  const char *name;
  std::vector<std::pair<double, double>> existing;
  double at;
  std::optional<std::pair<double, double>> added;
};

const ZoomAddCase kZoomAdds[] = {
    {"nearTheEnd", {}, 9.6, std::pair{9.0, 10.0}},
    {"onACueStartsAfterIt", {{2, 5}}, 3, std::pair{5.0, 8.0}},
    {"tooLittleRoom", {{2, 5}, {5.3, 9}}, 3, std::nullopt},
    {"twoSecondsOfRoom", {{6, 8}}, 4, std::pair{4.0, 6.0}},
};

class ZoomAdds : public StudioEditingTest, public testing::WithParamInterface<ZoomAddCase> {};

TEST_P(ZoomAdds, FindRoomBetweenTheCues) {
  std::vector<ZoomCue> cues;
  for (const auto &[start, end] : GetParam().existing) {
    ZoomCue cue;
    cue.id = QUuid::createUuid();
    cue.start = start;
    cue.end = end;
    cues.push_back(cue);
  }
  RecordingEditDocument document = model->currentDocument();
  document.zoomCues = cues;
  project.writeEdit(document);
  model->teardown();
  QFile::remove(project.file("edit.draft.json"));
  model = openedModel(services, project.url());
  const std::size_t before = model->zoomCues().size();
  model->addZoomCue(GetParam().at);
  if (!GetParam().added) {
    EXPECT_EQ(model->zoomCues().size(), before);
    return;
  }
  const auto cue = model->selectedCue();
  ASSERT_TRUE(cue);
  EXPECT_NEAR(cue->start, GetParam().added->first, 1e-9);
  EXPECT_NEAR(cue->end, GetParam().added->second, 1e-9);
  EXPECT_EQ(cue->anchorMode, ZoomAnchorMode::pinnedAnchor) << "no pointer data: pinned";
  EXPECT_EQ(undoName(), "Add Zoom");
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomAdds, testing::ValuesIn(kZoomAdds),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StudioEditingTest, ZoomCuesKeepHalfASecondAndStayBetweenTheirNeighbours) {
  model->addZoomCue(4.0, 4.2);
  ASSERT_TRUE(model->selectedCue());
  EXPECT_NEAR(model->selectedCue()->end - model->selectedCue()->start, 0.5, 1e-9);
  model->addZoomCue(7, 9);
  model->addZoomCue(1, 3);
  ASSERT_EQ(model->zoomCues().size(), 3u);
  ZoomCue middle = model->zoomCues()[1];
  middle.start = 2.5;
  middle.end = 2.7;
  middle.zoom = 6;
  model->updateZoomCue(middle);
  EXPECT_EQ(model->zoomCues()[1].start, 3) << "stops at the previous cue's end";
  EXPECT_EQ(model->zoomCues()[1].end, 3.5);
  EXPECT_EQ(model->zoomCues()[1].zoom, 4);
  ZoomCue moved = model->zoomCues()[1];
  moved.start = 4;
  moved.end = 7;
  model->moveZoomCue(moved);
  EXPECT_EQ(model->zoomCues()[1].start, 4);
  EXPECT_EQ(model->zoomCues()[1].end, 7) << "its 3 s length kept, ending at the next cue";
}

TEST_F(StudioEditingTest, ResettingZoomsWithoutPressesEmptiesTheLaneOnce) {
  model->addZoomCue(3);
  model->resynthesizeZoomCues();
  EXPECT_TRUE(model->zoomCues().empty());
  EXPECT_EQ(undoName(), "Reset Zooms");
  const std::size_t steps = model->editUndoManager().undoCount();
  model->resynthesizeZoomCues();
  EXPECT_EQ(model->editUndoManager().undoCount(), steps);
}

// --- Camera layouts ----------------------------------------------------------------------------

TEST_F(StudioEditingTest, ALayoutAtTheEndStartsHalfASecondBeforeIt) {
  model->addLayoutCue(9.8);
  ASSERT_TRUE(model->selectedLayoutCue());
  EXPECT_DOUBLE_EQ(model->selectedLayoutCue()->start, 9.5);
  EXPECT_DOUBLE_EQ(model->selectedLayoutCue()->end, 10);
  EXPECT_EQ(model->selectedLayoutCue()->layout, RecordingCameraLayout::suggestedCue(model->style().camera.layout));
  EXPECT_EQ(undoName(), "Add Layout");
}

TEST_F(StudioEditingTest, MovingTheCameraChangesTheCueUnderItOrElseTheLook) {
  model->addLayoutCue(2);
  const std::size_t steps = model->editUndoManager().undoCount();
  model->editLayout(3, "Move Camera", [](RecordingCameraLayout &layout) {
    layout.corner = RecordingCameraLayout::Corner::topLeading;
  });
  EXPECT_EQ(model->cameraLayoutCues().front().layout.corner, RecordingCameraLayout::Corner::topLeading);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps + 1);
  EXPECT_EQ(undoName(), "Move Camera");
  model->editLayout(3, "Move Camera", [](RecordingCameraLayout &layout) {
    layout.corner = RecordingCameraLayout::Corner::topLeading;
  });
  EXPECT_EQ(model->editUndoManager().undoCount(), steps + 1) << "an unchanged corner makes no step";
  model->editLayout(8, "Move Camera", [](RecordingCameraLayout &layout) {
    layout.corner = RecordingCameraLayout::Corner::bottomLeading;
  });
  EXPECT_EQ(model->style().camera.layout.corner, RecordingCameraLayout::Corner::bottomLeading);
  EXPECT_EQ(model->editUndoManager().undoCount(), steps + 1);
}

// --- Texts, redactions and images -----------------------------------------------------------------

TEST_F(StudioEditingTest, NewTextsAndRedactionsFitTheRecording) {
  model->addText(9.95);
  EXPECT_NEAR(onlyText().start, 9.9, 1e-9);
  EXPECT_EQ(onlyText().end, 10);
  EXPECT_EQ(onlyText().text, "Your text");
  model->addText(6, 2);
  EXPECT_EQ(model->textOverlays().back().start, 2);
  EXPECT_EQ(model->textOverlays().back().end, 6);
  EXPECT_EQ(model->textLane().selectedID(), model->textOverlays().back().id);
  EXPECT_EQ(model->texts(2).size(), 1u);
  EXPECT_EQ(model->texts(6).size(), 0u) << "shown up to, not at, its end";

  model->addRedaction(9.95, RecordingRedaction::Style::blur);
  EXPECT_EQ(undoName(), "Add Blur");
  model->addRedaction(1, RecordingRedaction::Style::pixelate);
  EXPECT_EQ(undoName(), "Add Pixelate");
  ASSERT_EQ(model->redactions().size(), 2u);
  EXPECT_NEAR(model->redactions().front().start, 9.9, 1e-9);
  EXPECT_EQ(model->redactions().back().rect, QRectF(0.35, 0.4, 0.3, 0.2));
  model->removeRedaction(model->redactions().front().id);
  EXPECT_EQ(undoName(), "Remove Pixelate");
  EXPECT_TRUE(model->player().hasScreenFilter()) << "the live filter follows the lane";
  model->removeRedaction(model->redactions().front().id);
  EXPECT_FALSE(model->player().hasScreenFilter());
}

TEST_F(StudioEditingTest, DroppedFilesBecomeOverlaysAndClipsOrAreNamedAsRefused) {
  QTemporaryDir drops;
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(drops.filePath("Logo.png")));
  testmovie::Recipe sound;
  sound.video = false;
  sound.seconds = 3;
  ASSERT_TRUE(testmovie::write(drops.filePath("Music.m4a"), sound));
  testsupport::writeFile(drops.filePath("notes.txt"), "hello");
  model->importMedia({QUrl::fromLocalFile(drops.filePath("Logo.png")), QUrl::fromLocalFile(drops.filePath("notes.txt")),
                      QUrl::fromLocalFile(drops.filePath("Music.m4a"))},
                     2);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->mediaImportError().has_value(); }, 10000));
  EXPECT_EQ(*model->mediaImportError(), "Couldn't add notes.txt. Images, GIFs and audio files can be added.");
  ASSERT_EQ(model->imageOverlays().size(), 1u);
  const RecordingImageOverlay overlay = model->imageOverlays().front();
  EXPECT_EQ(overlay.start, 2);
  EXPECT_EQ(overlay.end, 6);
  EXPECT_EQ(overlay.displayName, "Logo");
  EXPECT_NEAR(overlay.aspect, 2, 1e-9);
  EXPECT_TRUE(overlay.fileName.endsWith(".png"));
  EXPECT_TRUE(QFile::exists(project.file("media/" + overlay.fileName)));
  ASSERT_EQ(model->audioClips().size(), 1u);
  const RecordingAudioClip clip = model->audioClips().front();
  EXPECT_EQ(clip.start, 2);
  EXPECT_NEAR(clip.trimEnd, 3, 0.05) << "a 3 s file in an 8 s stretch plays whole";
  EXPECT_TRUE(model->audioTracksByFile().contains(clip.fileName));
  EXPECT_EQ(undoName(), "Add Audio");
  EXPECT_EQ(QDir(project.file("media")).entryList(QDir::Files).size(), 2) << "the refused file left nothing";
  EXPECT_TRUE(testsupport::waitUntil([&] { return model->audioPeaks().contains(clip.fileName); }));
}

// --- Crop ------------------------------------------------------------------------------------

struct CropCase {
  const char *name;
  CropAspectRatio aspect;
  QRectF working;
  CropHandle handle;
  QPointF pointer;
  bool centred;
  QRectF expected;
};

const CropCase kCropCases[] = {
    {"rightEdgeKeepsTheMinimumWidth", CropAspectRatio::freeform, {0.2, 0.2, 0.5, 0.5}, CropHandle::right, {0.1, 0.5}, false,
     {0.2, 0.2, 0.0125, 0.5}},
    {"squareCornerFromTheOrigin", CropAspectRatio::square, {0, 0, 0.5, 0.5}, CropHandle::bottomRight, {0.8, 0.9}, false,
     {0, 0, 0.50625, 0.9}},
    {"topEdgeIgnoresTheAspect", CropAspectRatio::square, {0.2, 0.2, 0.5, 0.5}, CropHandle::top, {0.5, 0.1}, false,
     {0.2, 0.1, 0.5, 0.6}},
    {"centredStaysInsideTheFrame", CropAspectRatio::freeform, {0.4, 0.4, 0.2, 0.2}, CropHandle::bottomRight, {1, 1}, true,
     {0, 0, 1, 1}},
};

class CropResizes : public StudioEditingTest, public testing::WithParamInterface<CropCase> {};

TEST_P(CropResizes, FollowThePointerWithinTheRules) {
  // The video is 1920 × 1080 for the crop's pixel rules.
  model->teardown();
  QFile::remove(project.file("edit.draft.json"));
  RecordingStudioModel wide(project.url(), services.bundle());
  ASSERT_EQ(wide.videoSize(), QSizeF(1920, 1080));
  wide.beginVideoCrop();
  wide.setVideoCropAspect(GetParam().aspect);
  wide.moveVideoCrop(GetParam().working, QSizeF(0, 0));
  wide.updateVideoCrop(GetParam().handle, GetParam().pointer, GetParam().centred);
  const QRectF result = wide.workingVideoCropRect();
  EXPECT_NEAR(result.x(), GetParam().expected.x(), 1e-9);
  EXPECT_NEAR(result.y(), GetParam().expected.y(), 1e-9);
  EXPECT_NEAR(result.width(), GetParam().expected.width(), 1e-9);
  EXPECT_NEAR(result.height(), GetParam().expected.height(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, CropResizes, testing::ValuesIn(kCropCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StudioEditingTest, ApplyingACropIsOneUndoStepAndATinyCropIsNone) {
  model->beginVideoCrop();
  model->moveVideoCrop(QRectF(0.5, 0.5, 0.4, 0.4), QSizeF(0.3, -0.7));
  EXPECT_EQ(model->workingVideoCropRect(), QRectF(0.6, 0, 0.4, 0.4));
  model->applyVideoCrop();
  EXPECT_FALSE(model->isCroppingVideo());
  EXPECT_EQ(model->videoCropRect(), QRectF(0.6, 0, 0.4, 0.4));
  EXPECT_EQ(undoName(), "Crop Video");
  EXPECT_TRUE(model->currentDocument().videoCropRect);
  model->undo();
  EXPECT_EQ(model->videoCropRect(), QRectF(0, 0, 1, 1));
  model->redo();
  EXPECT_EQ(model->videoCropRect(), QRectF(0.6, 0, 0.4, 0.4));

  model->beginVideoCrop();
  model->moveVideoCrop(QRectF(0.1, 0.1, 0.00005, 0.5), QSizeF());
  model->applyVideoCrop();
  EXPECT_EQ(model->videoCropRect(), QRectF(0, 0, 1, 1));
  EXPECT_EQ(RecordingStudioModel::normalizedCropRect(QRectF(0.5, 0.5, -0.25, 0.2)), QRectF(0.25, 0.5, 0.25, 0.2));
}

TEST_F(StudioEditingTest, TheOpenCropEditorShowsTheWholeRecording) {
  model->beginVideoCrop();
  model->moveVideoCrop(QRectF(0, 0, 0.5, 0.5), QSizeF());
  model->applyVideoCrop();
  const QSizeF cropped = model->basePreviewCanvasSize();
  EXPECT_EQ(model->previewCanvasSize(), cropped);
  model->beginVideoCrop();
  EXPECT_NE(model->previewCanvasSize(), cropped);
  EXPECT_EQ(model->basePreviewCanvasSize(), cropped);
  EXPECT_EQ(model->previewContentMode(), RecordingStudioCanvas::ContentMode::fit);
  EXPECT_EQ(model->videoCropPixelSize(), QSize(80, 48));
}

// --- Transcripts ------------------------------------------------------------------------------

struct WordCase {
  const char *name;
  double time;
  std::optional<int> index;
};

const WordCase kWordCases[] = {
    {"heldPastItsEnd", 1.45, 0}, {"beforeTheFirst", 0.9, std::nullopt}, {"longAfterTheLast", 2.6, std::nullopt},
    {"theLastHeld", 2.5, 2},     {"notFinite", NAN, std::nullopt},
};

class ActiveWords : public testing::TestWithParam<WordCase> {};

TEST_P(ActiveWords, AreTheLastStartedHeldAQuarterSecond) {
  const std::vector<RecordingTranscriptWord> words{{"One", 1.0, 1.4}, {" two", 1.5, 1.9}, {" three", 2.0, 2.3}};
  EXPECT_EQ(RecordingStudioModel::transcriptWordIndex(GetParam().time, words), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Times, ActiveWords, testing::ValuesIn(kWordCases),
                         [](const auto &info) { return std::string(info.param.name); });

RecordingTranscript twoCueTranscript() {
  RecordingTranscript transcript;
  transcript.words = {{"Hello", 1, 1.4}, {" um", 1.6, 1.8}, {" world", 2, 2.4}, {" again", 5, 5.5}};
  transcript.cues = {{QUuid::createUuid(), 1, 2.5, "Hello um world"}, {QUuid::createUuid(), 5, 6, "again"}};
  return transcript;
}

TEST_F(StudioEditingTest, ATranscriptionTurnsSubtitlesOnAndReplacesEditedCues) {
  model->setShowsSubtitles(false);
  model->transcribe();
  EXPECT_EQ(model->transcriptionState(), RecordingTranscriptionState::transcribing());
  model->transcribe();
  EXPECT_EQ(services.transcriber.paths.size(), 1) << "one run at a time";
  services.transcriber.finish(twoCueTranscript());
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->subtitleCues().size() == 2; }));
  EXPECT_TRUE(model->showsSubtitles());
  EXPECT_EQ(model->transcriptionState(), RecordingTranscriptionState::idle());
  EXPECT_EQ(model->subtitleText(1.2), "Hello um world");
  EXPECT_FALSE(model->subtitleKaraokeLine(1.2)) << "the spoken word is highlighted only when asked";
  EXPECT_FALSE(model->editUndoManager().canUndo());

  model->transcribe();
  services.transcriber.finish(Failure(QStringLiteral("No speech was detected in the narration.")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->transcriptionState().kind == RecordingTranscriptionState::Kind::failed; }));
  EXPECT_EQ(model->transcriptionState().message, "No speech was detected in the narration.");
}

TEST_F(StudioEditingTest, CuttingAWordRewritesItsCueAndUndoesTogether) {
  model->transcribe();
  services.transcriber.finish(twoCueTranscript());
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->subtitleCues().size() == 2; }));
  const auto cues = model->subtitleCues();
  model->cutTranscriptWords(1, 1);
  EXPECT_EQ(undoName(), "Cut Word");
  EXPECT_EQ(model->subtitleCues()[0].text, "Hello world");
  EXPECT_EQ(model->subtitleCues()[0].id, cues[0].id);
  EXPECT_EQ(model->subtitleCues()[1].text, "again") << "a cue no cut touches keeps its text";
  EXPECT_EQ(model->clipTimeline().segments.size(), 2u);
  EXPECT_FALSE(model->transcriptWordSurvives(1));
  EXPECT_TRUE(model->isFillerWord(1));
  model->undo();
  EXPECT_EQ(model->subtitleCues(), cues);
  EXPECT_EQ(model->clipTimeline().segments.size(), 1u);

  model->cutTranscriptWords(0, 2);
  EXPECT_EQ(undoName(), "Cut Words");
}

}  // namespace
