// Zoom blocks over a cut edit, the redactions' preview refresh, undo during
// playback and the transcript's cuts and cue edits.
#include "studio/StudioModelTestSupport.h"

#include "media/EditedMoviePlayer.h"

#include <QSignalSpy>

using namespace studiotest;

namespace {

class StudioLaneTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void open() {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
  }

  static ZoomCue cue(double start, double end, bool implicit = false) {
    ZoomCue zoom;
    zoom.id = QUuid::createUuid();
    zoom.start = start;
    zoom.end = end;
    zoom.isImplicit = implicit;
    return zoom;
  }

  void transcribe(const RecordingTranscript &transcript) {
    model->transcribe();
    services.transcriber.finish(transcript);
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->subtitleCues().size() == transcript.cues.size(); }));
  }
};

TEST_F(StudioLaneTest, ZoomBlocksSpanOnlyWhatTheEditKeeps) {
  RecordingEditDocument document;
  document.clips = std::vector<RecordingClipSegment>{{QUuid::createUuid(), 0, 4.5, 1}, {QUuid::createUuid(), 5.5, 10, 1}};
  const ZoomCue across = cue(4, 6), inside = cue(4.6, 5.4), automatic = cue(7, 8, true);
  document.zoomCues = {across, inside, automatic};
  project.writeEdit(document);
  open();
  const auto blocks = model->zoomTimelineBlocks();
  ASSERT_EQ(blocks.size(), 1u) << "a cue inside the cut and an automatic cue show no block";
  EXPECT_EQ(blocks[0].cue.id, across.id);
  EXPECT_DOUBLE_EQ(blocks[0].editorStart, 4);
  EXPECT_DOUBLE_EQ(blocks[0].editorEnd, 5);
}

TEST_F(StudioLaneTest, RedactionsRedrawThePausedPictureOnceForABurst) {
  open();
  EXPECT_FALSE(model->player().hasScreenFilter());
  model->addRedaction(2, RecordingRedaction::Style::pixelate);
  EXPECT_TRUE(model->player().hasScreenFilter()) << "the first redaction attaches the filter at once";
  EXPECT_EQ(model->editUndoManager().undoActionName(), "Add Pixelate");

  services.scheduler.advance(1);
  const std::size_t idle = services.scheduler.pendingCount();
  RecordingRedaction redaction = model->redactions().front();
  for (int i = 0; i < 10; ++i) {
    redaction.rect.translate(0.01, 0);
    model->setRedaction(redaction);
  }
  EXPECT_EQ(services.scheduler.pendingCount(), idle + 2) << "one redraw and one draft save";

  model->removeRedaction(redaction.id);
  EXPECT_FALSE(model->player().hasScreenFilter()) << "the last one removed takes the filter away";
  EXPECT_FALSE(model->redactionLane().selectedID());

  services.scheduler.advance(1);
  model->addRedaction(2, RecordingRedaction::Style::blur);
  EXPECT_EQ(model->editUndoManager().undoActionName(), "Add Blur");
  services.scheduler.advance(1);
  model->play();
  const std::size_t playing = services.scheduler.pendingCount();
  redaction = model->redactions().front();
  redaction.amount = 0.2;
  model->setRedaction(redaction);
  EXPECT_EQ(services.scheduler.pendingCount(), playing + 1) << "while playing only the draft save";
  model->pause();
}

TEST_F(StudioLaneTest, UndoPausesPlaybackOnlyWhenThereIsSomethingToUndo) {
  open();
  model->play();
  ASSERT_TRUE(model->isPlaying());
  model->undo();
  EXPECT_TRUE(model->isPlaying()) << "nothing to undo";
  model->addText(2);
  model->undo();
  EXPECT_FALSE(model->isPlaying());
  EXPECT_TRUE(model->textOverlays().empty());
}

TEST_F(StudioLaneTest, ADragThatEndsWhereItBeganRegistersNothing) {
  open();
  ASSERT_TRUE(model->saveProject());
  model->addZoomCue(2);
  model->undo();
  const int revision = model->undoRevision();
  const std::size_t steps = model->editUndoManager().undoCount();
  services.scheduler.advance(1);
  model->zoomLane().beginEdit();
  model->zoomLane().commitEdit(QStringLiteral("Aim Zoom"));
  EXPECT_EQ(model->undoRevision(), revision) << "a drag that ends where it began";
  EXPECT_EQ(model->editUndoManager().undoCount(), steps);
  EXPECT_FALSE(model->zoomLane().isEditing());
}

// --- Transcript -------------------------------------------------------------------------------

RecordingTranscript fillerTranscript() {
  RecordingTranscript transcript;
  transcript.words = {{"So", 1, 1.3}, {" um", 1.5, 1.8}, {" this", 2, 2.3}, {" uh", 4, 4.3}, {" works", 4.5, 5}};
  transcript.cues = {{QUuid::createUuid(), 1, 2.5, "So um this"}, {QUuid::createUuid(), 4, 5.2, "uh works"}};
  return transcript;
}

TEST_F(StudioLaneTest, RemovingFillerWordsIsOneStepOverClipsAndCues) {
  open();
  transcribe(fillerTranscript());
  const auto cues = model->subtitleCues();
  const double duration = model->duration();
  model->removeFillerWords();
  EXPECT_EQ(model->editUndoManager().undoActionName(), "Remove Filler Words");
  EXPECT_EQ(model->subtitleCues()[0].text, "So this");
  EXPECT_EQ(model->subtitleCues()[1].text, "works");
  EXPECT_EQ(model->subtitleCues()[1].id, cues[1].id);
  EXPECT_LT(model->duration(), duration);
  EXPECT_FALSE(model->transcriptWordSurvives(1));
  EXPECT_FALSE(model->transcriptWordSurvives(3));
  EXPECT_TRUE(model->transcriptWordSurvives(4));

  model->undo();
  EXPECT_EQ(model->subtitleCues(), cues);
  EXPECT_DOUBLE_EQ(model->duration(), duration);
  EXPECT_FALSE(model->editUndoManager().canUndo()) << "clips and cues came back in one step";
}

TEST_F(StudioLaneTest, TrimmingSilencesKeepsTheWordsAndShortensThePauses) {
  open();
  transcribe(fillerTranscript());
  model->trimNarrationSilences();
  EXPECT_EQ(model->editUndoManager().undoActionName(), "Trim Silences");
  EXPECT_LT(model->duration(), 10);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(model->transcriptWordSurvives(i)) << i;
  EXPECT_EQ(model->subtitleCues()[0].text, "So um this");
}

TEST_F(StudioLaneTest, SeekingToACueFindsWhatSurvivesOfIt) {
  open();
  RecordingTranscript transcript;
  transcript.words = {{"Hello", 1, 2}, {" there", 6, 7}};
  transcript.cues = {{QUuid::createUuid(), 1, 2, "Hello"}, {QUuid::createUuid(), 6, 7, "there"}};
  transcribe(transcript);
  model->cutTranscriptWords(0, 0);
  model->seek(0.3);
  const double before = model->currentTime();
  model->seekToSubtitle(model->subtitleCues()[0]);
  EXPECT_EQ(model->currentTime(), before) << "a cue wholly cut is not found";
  model->seekToSubtitle(model->subtitleCues()[1]);
  EXPECT_EQ(model->currentTime(), *model->clipTimeline().editorTime(6));
}

TEST_F(StudioLaneTest, EditingACueTextSavesOnlyARealChange) {
  open();
  transcribe(fillerTranscript());
  ASSERT_TRUE(model->saveProject());
  const RecordingSubtitleCue first = model->subtitleCues()[0];
  model->updateSubtitleText(first.id, first.text);
  EXPECT_FALSE(model->hasUnsavedChanges());
  model->updateSubtitleText(first.id, QString());
  ASSERT_EQ(model->subtitleCues().size(), 2u) << "an emptied cue stays";
  EXPECT_TRUE(model->subtitleCues()[0].text.isEmpty());
  EXPECT_TRUE(model->hasUnsavedChanges());
  EXPECT_FALSE(model->subtitleText(1.2)) << "and shows nothing";
}

TEST_F(StudioLaneTest, ACutOverTheWholeRecordingChangesNothing) {
  open();
  RecordingTranscript transcript;
  transcript.words = {{"Everything", 0, 10}};
  transcript.cues = {{QUuid::createUuid(), 0, 10, "Everything"}};
  transcribe(transcript);
  const auto clips = model->clipTimeline().segments;
  model->cutTranscriptWords(0, 0);
  EXPECT_EQ(model->clipTimeline().segments, clips);
  EXPECT_FALSE(model->editUndoManager().canUndo());
}

// --- Media import -------------------------------------------------------------------------------

class StudioImportTest : public StudioLaneTest {
protected:
  QTemporaryDir drops;

  QUrl sound(const QString &name, double seconds) {
    testmovie::Recipe recipe;
    recipe.video = false;
    recipe.seconds = seconds;
    EXPECT_TRUE(testmovie::write(drops.filePath(name), recipe));
    return QUrl::fromLocalFile(drops.filePath(name));
  }

  QUrl picture(const QString &name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(drops.filePath(name)));
    return QUrl::fromLocalFile(drops.filePath(name));
  }

  QStringList mediaFiles() const { return QDir(project.file("media")).entryList(QDir::Files); }
};

TEST_F(StudioImportTest, SoundsNearTheEndStartOverOrPlayOnlyWhatFits) {
  open();
  const QUrl tenSeconds = sound("ten.m4a", 10);
  model->importMedia({tenSeconds}, 9.5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioClips().size() == 1; }, 10000));
  EXPECT_EQ(model->audioClips()[0].start, 9.5);
  EXPECT_NEAR(model->audioClips()[0].trimEnd, 0.5, 1e-9) << "half a second is left at the end";

  model->importMedia({tenSeconds}, 9.6);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioClips().size() == 2; }, 10000));
  EXPECT_EQ(model->audioClips()[1].start, 0) << "too late to be heard: from the start";

  model->importMedia({sound("blip.m4a", 0.05)}, 2);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->mediaImportError().has_value(); }, 10000));
  EXPECT_EQ(model->audioClips().size(), 2u);
  EXPECT_EQ(mediaFiles().size(), 2) << "the refused sound left no copy";
}

TEST_F(StudioImportTest, APictureAtTheVeryEndTakesTheLastTenthOfASecond) {
  open();
  model->importMedia({picture("tall.png", QSize(100, 400))}, 9.95);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->imageOverlays().size() == 1; }, 10000));
  const RecordingImageOverlay overlay = model->imageOverlays()[0];
  EXPECT_NEAR(overlay.start, 9.9, 1e-9);
  EXPECT_NEAR(overlay.end, 10, 1e-9);
  const QSizeF canvas = model->basePreviewCanvasSize();
  EXPECT_NEAR(overlay.width, canvas.height() * 0.5 * 0.25 / canvas.width(), 1e-9) << "half the canvas height tall";
  EXPECT_EQ(model->images(9.95).size(), 1u);
  EXPECT_TRUE(model->images(5).empty());
}

TEST_F(StudioImportTest, ClosingDuringAnImportStopsItWithoutAMessageOrACopy) {
  open();
  model->importMedia({sound("one.m4a", 2), QUrl::fromLocalFile(drops.filePath("nothing.txt"))}, 1);
  model->teardown();
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_TRUE(model->audioClips().empty());
  EXPECT_FALSE(model->mediaImportError());
  EXPECT_TRUE(mediaFiles().isEmpty());
}

TEST_F(StudioImportTest, ItemsRemovedBeforeASaveComeBackByUndoWithTheirFiles) {
  open();
  model->importMedia({picture("logo.png", QSize(40, 20)), sound("tune.m4a", 2)}, 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioClips().size() == 1; }, 10000));
  ASSERT_EQ(model->imageOverlays().size(), 1u);
  const RecordingImageOverlay overlay = model->imageOverlays().front();
  const RecordingAudioClip clip = model->audioClips().front();
  model->removeImage(overlay.id);
  model->removeAudioClip(clip.id);
  ASSERT_TRUE(model->saveProject());
  EXPECT_EQ(mediaFiles().size(), 2) << "the removed items' files stay";

  model->undo();
  model->undo();
  EXPECT_EQ(model->imageOverlays(), std::vector<RecordingImageOverlay>{overlay});
  EXPECT_EQ(model->audioClips(), std::vector<RecordingAudioClip>{clip});
  ASSERT_TRUE(model->saveProject());
  model->teardown();
  model.reset();

  // Opened again, both files load.
  open();
  ASSERT_EQ(model->imageOverlays().size(), 1u);
  EXPECT_TRUE(testsupport::waitUntil(
      [&] { return model->overlayImages().cached(project.file("media/" + overlay.fileName)) != nullptr; }, 10000));
  EXPECT_TRUE(testsupport::waitUntil([&] { return model->audioTracksByFile().contains(clip.fileName); }, 10000));
}

TEST_F(StudioImportTest, AnOverlayWhoseFileWentOpensQuietlyWithoutItsPicture) {
  QDir().mkpath(project.file("media"));
  ASSERT_TRUE(QImage(QSize(8, 8), QImage::Format_RGB32).save(project.file("media/kept.png")));
  RecordingImageOverlay kept, gone;
  kept.id = QUuid::createUuid(), kept.fileName = "kept.png", kept.start = 1, kept.end = 3;
  gone.id = QUuid::createUuid(), gone.fileName = "gone.png", gone.start = 2, gone.end = 4;
  RecordingEditDocument document;
  document.imageOverlays = std::vector<RecordingImageOverlay>{kept, gone};
  project.writeEdit(document);
  open();
  ASSERT_EQ(model->imageOverlays().size(), 2u);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->overlayImages().cached(project.file("media/kept.png")) != nullptr; }));
  EXPECT_FALSE(model->overlayImages().cached(project.file("media/gone.png")));
  EXPECT_FALSE(model->mediaImportError());
  EXPECT_FALSE(model->hasUnsavedChanges());
}

}  // namespace
