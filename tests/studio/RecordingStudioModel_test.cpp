#include "studio/StudioModelTestSupport.h"

#include "studio/look/RecordingStudioLookModel.h"

#include <QSignalSpy>

using namespace studiotest;

namespace {

class StudioModelTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;

  std::unique_ptr<RecordingStudioModel> open() {
    auto model = openedModel(services, project.url());
    EXPECT_TRUE(model->isLoaded()) << model->loadError().value_or(QString()).toStdString();
    return model;
  }
};

// --- Construction and opening --------------------------------------------------------

TEST_F(StudioModelTest, OnlyARecordingFolderWithItsScreenMovieHasASession) {
  QTemporaryDir other;
  QDir().mkpath(other.filePath("Empty.glimmora-rec"));
  QDir().mkpath(other.filePath("Wrong.folder"));
  QFile::copy(tenSecondScreen(), other.filePath("Wrong.folder/screen.mov"));
  const struct {
    const char *name;
    QUrl url;
    bool hasSession;
  } cases[] = {{"project", project.url(), true},
               {"noScreenMovie", QUrl::fromLocalFile(other.filePath("Empty.glimmora-rec")), false},
               {"otherExtension", QUrl::fromLocalFile(other.filePath("Wrong.folder")), false},
               {"bareMovie", QUrl::fromLocalFile(tenSecondScreen()), false}};
  for (const auto &row : cases) {
    RecordingStudioModel model(row.url, services.bundle());
    EXPECT_EQ(model.session().has_value(), row.hasSession) << row.name;
    if (row.hasSession) {
      EXPECT_EQ(model.session()->directoryURL, row.url);
    }
    EXPECT_FALSE(model.isLoaded());
    EXPECT_FALSE(model.loadError());
    EXPECT_EQ(model.exportState(), RecordingStudioExportState::idle());
    EXPECT_EQ(model.videoSize(), QSizeF(1920, 1080));
    EXPECT_EQ(model.videoCropRect(), QRectF(0, 0, 1, 1));
  }
}

TEST_F(StudioModelTest, ANeverEditedProjectOpensWithAutomaticZoomsAndOneClip) {
  project.writeManifest([](CaptureManifest &manifest) { manifest.cameraLeadIn = 2; });
  PointerCaptureFile capture;
  capture.presses = {press(3), press(3.2, PointerPressEvent::PressPhase::up), press(3)};
  project.writeInput(capture);
  auto model = open();
  EXPECT_EQ(model->sourceDuration(), 10);
  EXPECT_EQ(model->duration(), 10);
  EXPECT_EQ(model->videoSize(), QSizeF(160, 96));
  EXPECT_TRUE(model->hasRecordedAudio());
  EXPECT_EQ(model->recordedPressTimes(), (std::vector<double>{3, 3})) << "order and duplicates kept, ups left out";
  ASSERT_EQ(model->zoomCues().size(), 1u);
  EXPECT_DOUBLE_EQ(model->zoomCues().front().zoom, 1.5);
  ASSERT_EQ(model->clipTimeline().segments.size(), 1u);
  EXPECT_EQ(model->clipTimeline().segments.front().sourceEnd, 10);
  EXPECT_FALSE(model->hasCameraVideo());
  EXPECT_FALSE(model->style().camera.isVisible) << "no camera movie hides the bubble";
  EXPECT_FALSE(model->hasUnsavedChanges()) << "the recording as made is no edit";
  EXPECT_TRUE(model->hasNeverBeenSaved());
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  EXPECT_TRUE(services.registry.hasLoadedEditor(project.url()));
  model->waitUntilProjectFilesWritten();
  const auto metadata = RecordingProjectMetadata::read(project.file("project.json"));
  ASSERT_TRUE(metadata && metadata->lastOpenedAt);
  EXPECT_TRUE(model->player().hasItem());
}

// A recording never edited: an edit marks it, undoing back to what opened
// clears the mark and the draft, and closing then leaves no draft behind.
TEST_F(StudioModelTest, ANeverEditedProjectIsEditedOnlyWhileItDiffersFromWhatOpened) {
  auto model = open();
  const RecordingEditDocument opened = model->currentDocument();
  model->addText(2);
  EXPECT_TRUE(model->hasUnsavedChanges());
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  EXPECT_TRUE(model->hasUnsavedChanges());
  ASSERT_TRUE(QFile::exists(project.file("edit.draft.json")));
  model->undo();
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  EXPECT_EQ(model->currentDocument(), opened);
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  model->redo();
  EXPECT_TRUE(model->hasUnsavedChanges());
  model->discardChanges();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->hasUnsavedChanges(); }));
  EXPECT_EQ(model->currentDocument(), opened) << "discarding returns to what opened";
  model->teardown();
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  EXPECT_FALSE(QFile::exists(project.file("edit.json")));
}

TEST_F(StudioModelTest, ADraftThatDiffersFromTheSavedEditIsOpenedAndMarked) {
  RecordingEditDocument saved;
  saved.formatVersion = 5;
  saved.clips = std::vector<RecordingClipSegment>{{QUuid::createUuid(), 2, 8, 1}};
  project.writeEdit(saved);
  RecordingEditDocument draft = saved;
  draft.showsKeystrokes = false;
  project.writeEdit(draft, "edit.draft.json");
  auto model = open();
  EXPECT_FALSE(model->showsKeystrokes());
  EXPECT_EQ(model->duration(), 6);
  EXPECT_TRUE(model->hasUnsavedChanges());

  // The same draft as the saved edit counts as no change.
  model->teardown();
  ProjectFolder same;
  same.writeEdit(saved);
  same.writeEdit(saved, "edit.draft.json");
  auto reopened = openedModel(services, same.url());
  ASSERT_TRUE(reopened->isLoaded());
  EXPECT_FALSE(reopened->hasUnsavedChanges());
}

TEST_F(StudioModelTest, AnUnreadableDraftFallsBackToTheSavedEditAndIsKeptAside) {
  RecordingEditDocument saved;
  saved.showsSpeedBadge = true;
  project.writeEdit(saved);
  testsupport::writeFile(project.file("edit.draft.json"), "{ not json");
  auto model = open();
  EXPECT_TRUE(model->showsSpeedBadge());
  EXPECT_FALSE(model->hasUnsavedChanges());
  const QStringList aside = QDir(project.path()).entryList({"edit.draft.unreadable-*"}, QDir::Files);
  EXPECT_EQ(aside.size(), 1) << "the damaged draft is kept, not overwritten";
}

TEST_F(StudioModelTest, ABareMovieOpensInThePlainLookWithoutTouchingAnyFile) {
  QTemporaryDir folder;
  const QString movie = folder.filePath("clip.mov");
  QFile::copy(tenSecondScreen(), movie);
  auto model = openedModel(services, QUrl::fromLocalFile(movie));
  ASSERT_TRUE(model->isLoaded());
  EXPECT_FALSE(model->zoomEnabled());
  EXPECT_EQ(model->style().padding, 0);
  EXPECT_EQ(model->style().background, AnnotationBackgroundStyle::none());
  EXPECT_EQ(model->clipTimeline().segments.size(), 1u);
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_EQ(model->projectDisplayName(), "clip");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"clip.mov"});
  EXPECT_TRUE(services.registry.hasLoadedEditor(QUrl::fromLocalFile(movie)));
}

TEST_F(StudioModelTest, AFolderWithoutItsMovieFailsToOpenWithAMessage) {
  QTemporaryDir folder;
  const QString empty = folder.filePath("Gone.glimmora-rec");
  QDir().mkpath(empty);
  auto model = openedModel(services, QUrl::fromLocalFile(empty));
  EXPECT_FALSE(model->isLoaded());
  ASSERT_TRUE(model->loadError());
  EXPECT_TRUE(model->loadError()->startsWith("Could not open the recording: ")) << model->loadError()->toStdString();
  EXPECT_FALSE(services.registry.hasLoadedEditor(QUrl::fromLocalFile(empty)));
}

TEST_F(StudioModelTest, ClosingWhileTheMovieLoadsLeavesNoTrace) {
  auto model = std::make_unique<RecordingStudioModel>(project.url(), services.bundle());
  model->load();
  model->teardown();
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_FALSE(model->isLoaded());
  EXPECT_FALSE(model->loadError());
  EXPECT_FALSE(QFile::exists(project.file("project.json")));
  EXPECT_FALSE(services.registry.hasLoadedEditor(project.url()));
}

// --- Teardown -----------------------------------------------------------------------

TEST_F(StudioModelTest, TeardownWritesTheDraftThenEmptiesEverythingOnce) {
  auto model = open();
  model->addText(1);
  ASSERT_EQ(model->textOverlays().size(), 1u);
  model->teardown();
  const auto draft = project.readEdit("edit.draft.json");
  ASSERT_TRUE(draft && draft->textOverlays);
  EXPECT_EQ(draft->textOverlays->size(), 1u);
  EXPECT_TRUE(model->textOverlays().empty());
  EXPECT_TRUE(model->zoomCues().empty());
  EXPECT_TRUE(model->clipTimeline().segments.empty());
  EXPECT_FALSE(model->player().hasItem());
  EXPECT_FALSE(model->editUndoManager().canUndo());
  EXPECT_TRUE(model->hasUnsavedChanges()) << "kept";
  EXPECT_FALSE(services.registry.hasLoadedEditor(project.url()));
  QSignalSpy anything(model.get(), &RecordingStudioModel::textOverlaysChanged);
  model->teardown();
  EXPECT_EQ(anything.size(), 0);
}

// --- Observation ----------------------------------------------------------------------

TEST_F(StudioModelTest, AnEqualWriteIsSilentButStillSchedulesTheDraft) {
  auto model = open();
  QSignalSpy keystrokes(model.get(), &RecordingStudioModel::showsKeystrokesChanged);
  QSignalSpy unsaved(model.get(), &RecordingStudioModel::hasUnsavedChangesChanged);
  model->saveProject();
  ASSERT_FALSE(model->hasUnsavedChanges());
  model->setShowsKeystrokes(model->showsKeystrokes());
  EXPECT_EQ(keystrokes.size(), 0);
  EXPECT_TRUE(model->hasUnsavedChanges());
  EXPECT_EQ(services.scheduler.pendingCount(), 2u) << "the draft and the save flash";
  QSignalSpy motion(model.get(), &RecordingStudioModel::motionTimelineChanged);
  model->setStyle(model->style());
  EXPECT_EQ(motion.size(), 0) << "an equal look rebuilds nothing";
}

TEST_F(StudioModelTest, ExportAndTranscriptionStatesCompareByCaseAndPayload) {
  using State = RecordingStudioExportState;
  EXPECT_EQ(State::exporting(0.5), State::exporting(0.5));
  EXPECT_NE(State::exporting(NAN), State::exporting(NAN));
  EXPECT_EQ(State::finished(QUrl("file:///a.mov")), State::finished(QUrl("file:///a.mov")));
  EXPECT_NE(State::finished(QUrl("file:///a.mov")), State::finished(QUrl("file:///b.mov")));
  EXPECT_NE(State::failed("a"), State::failed("b"));
  EXPECT_EQ(State::idle(), State::idle());
  EXPECT_NE(State::idle(), State::exporting(0));
  EXPECT_NE(RecordingTranscriptionState::failed("x"), RecordingTranscriptionState::failed("y"));
}

// --- The edit document ------------------------------------------------------------------

TEST_F(StudioModelTest, ADocumentAppliesWithItsLimitsAndSnapshotsAsVersionFive) {
  RecordingEditDocument document;
  document.formatVersion = 3;
  document.clips = std::vector<RecordingClipSegment>{{QUuid::createUuid(), 0, 4, 1}, {QUuid::createUuid(), 6, 10, 2}};
  RecordingCameraLayoutCue late, early, tied;
  late.id = QUuid::createUuid(), late.start = 5, late.end = 6;
  early.id = QUuid::createUuid(), early.start = 1, early.end = 2;
  tied.id = QUuid::createUuid(), tied.start = 1, tied.end = 1.5;
  document.cameraLayoutCues = std::vector<RecordingCameraLayoutCue>{late, early, tied};
  document.audioVolume = 3.5;
  document.exportAspect = "vertical9x16";
  document.exportAspectMode = "FIT";
  document.audioExportFormat = "WAV";
  document.videoCropRect = QRectF(0.5, 0.5, -0.25, -0.25);
  document.speedBadgePlacement = RecordingKeystrokePlacement::topRight;
  project.writeEdit(document);
  auto model = open();
  EXPECT_EQ(model->audioVolume(), 2);
  EXPECT_EQ(model->exportAspect(), ExportAspectPreset::vertical9x16);
  EXPECT_EQ(model->exportAspectMode(), ExportAspectContentMode::fill) << "only exactly \"fit\" fits";
  EXPECT_EQ(model->audioExportFormat(), RecordingAudioFormat::m4a);
  EXPECT_EQ(model->videoCropRect(), QRectF(0.25, 0.25, 0.25, 0.25));
  ASSERT_EQ(model->cameraLayoutCues().size(), 3u);
  EXPECT_EQ(model->cameraLayoutCues()[0].id, early.id);
  EXPECT_EQ(model->cameraLayoutCues()[1].id, tied.id) << "equal starts keep their order";
  EXPECT_EQ(model->duration(), 6);
  EXPECT_EQ(model->exportSettings(), VideoCompressionSettings{}) << "the stored default, unset rate and blur";

  const RecordingEditDocument snapshot = model->currentDocument();
  EXPECT_EQ(snapshot.formatVersion, 5);
  EXPECT_FALSE(snapshot.trimStart) << "two clips have no trim pair";
  EXPECT_FALSE(snapshot.speedBadgePlacement) << "the default placement is left out";
  EXPECT_FALSE(snapshot.showsSpeedBadge);
  EXPECT_EQ(snapshot.audioVolume, 2);
  EXPECT_EQ(snapshot.videoCropRect, QRectF(0.25, 0.25, 0.25, 0.25));
  EXPECT_EQ(snapshot.exportAspectMode, "fill");
  EXPECT_FALSE(model->hasUnsavedChanges()) << "the snapshot of what opened is the saved document";
}

TEST_F(StudioModelTest, AnOlderTrimPairOpensAsOneClip) {
  RecordingEditDocument document;
  document.clips = std::vector<RecordingClipSegment>{};
  document.trimStart = 2;
  document.trimEnd = 10;
  project.writeEdit(document);
  auto model = open();
  ASSERT_EQ(model->clipTimeline().segments.size(), 1u);
  EXPECT_EQ(model->clipTimeline().segments.front().sourceStart, 2);
  EXPECT_EQ(model->duration(), 8);
  const auto snapshot = model->currentDocument();
  EXPECT_EQ(snapshot.trimStart, 2);
  EXPECT_EQ(snapshot.trimEnd, 10);
}

// --- Drafts and saving ---------------------------------------------------------------------

TEST_F(StudioModelTest, ABurstOfChangesWritesOneDraftAQuarterSecondAfterTheLast) {
  auto model = open();
  ASSERT_TRUE(model->saveProject());
  for (int i = 0; i < 5; ++i) {
    model->setKeystrokePlacement(i % 2 ? RecordingKeystrokePlacement::topLeft : RecordingKeystrokePlacement::topRight);
    services.scheduler.advance(0.1);
    model->waitUntilProjectFilesWritten();
    EXPECT_FALSE(QFile::exists(project.file("edit.draft.json"))) << i;
  }
  services.scheduler.advance(0.149);
  model->waitUntilProjectFilesWritten();
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  services.scheduler.advance(0.002);
  model->waitUntilProjectFilesWritten();
  const auto draft = project.readEdit("edit.draft.json");
  ASSERT_TRUE(draft);
  EXPECT_EQ(*draft, model->currentDocument()) << "the draft reads back equal";
  EXPECT_TRUE(model->hasUnsavedChanges());

  // Back to the saved state: the draft goes.
  model->setKeystrokePlacement(RecordingKeystrokePlacement::bottomCenter);
  services.scheduler.advance(0.25);
  model->waitUntilProjectFilesWritten();
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  EXPECT_FALSE(model->hasUnsavedChanges());
}

TEST_F(StudioModelTest, SavingWritesTheEditStampsTheProjectAndFlashes) {
  auto model = open();
  model->addText(2);
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  ASSERT_TRUE(QFile::exists(project.file("edit.draft.json")));
  QSignalSpy flash(model.get(), &RecordingStudioModel::saveFlashChanged);
  ASSERT_TRUE(model->saveProject());
  EXPECT_EQ(project.readEdit(), model->currentDocument());
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(model->hasNeverBeenSaved());
  model->waitUntilProjectFilesWritten();
  EXPECT_TRUE(RecordingProjectMetadata::read(project.file("project.json"))->savedAt);
  EXPECT_TRUE(model->saveFlash());
  services.scheduler.advance(1.39);
  EXPECT_TRUE(model->saveFlash());
  services.scheduler.advance(0.02);
  EXPECT_FALSE(model->saveFlash());
  EXPECT_EQ(flash.size(), 2);
}

TEST_F(StudioModelTest, AFailedSaveShowsTheAlertAndChangesNothing) {
  auto model = open();
  model->addText(2);
  QDir().mkpath(project.file("edit.json"));  // a folder where the file should go
  EXPECT_FALSE(model->saveProject());
  ASSERT_EQ(services.alerts.messages.size(), 1);
  EXPECT_EQ(services.alerts.messages.first(), "The recording project could not be saved");
  EXPECT_EQ(services.alerts.details.first(), "Your editor will stay open. Try saving again after resolving the problem.");
  EXPECT_TRUE(model->hasUnsavedChanges());
  EXPECT_FALSE(model->saveFlash());
}

TEST_F(StudioModelTest, ADraftThatCannotBeWrittenIsReportedByTheFlush) {
  auto model = open();
  model->addText(1);
  QDir().mkpath(project.file("edit.draft.json"));  // a folder in the draft's place
  const auto written = model->writeDraftNow();
  EXPECT_FALSE(written);
  EXPECT_TRUE(model->hasUnsavedChanges());
  EXPECT_EQ(services.registry.flushDrafts(), QStringList{"Demo"});
}

TEST_F(StudioModelTest, DiscardingReturnsToTheSavedEdit) {
  RecordingEditDocument saved;
  saved.showsKeystrokes = false;
  project.writeEdit(saved);
  auto model = open();
  model->setShowsKeystrokes(true);
  model->addText(1);
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  ASSERT_TRUE(QFile::exists(project.file("edit.draft.json")));
  model->discardChanges();
  EXPECT_FALSE(model->showsKeystrokes());
  EXPECT_TRUE(model->textOverlays().empty());
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  EXPECT_FALSE(model->editUndoManager().canUndo());
}

TEST_F(StudioModelTest, DiscardingWithAnUnreadableEditLeavesNoDraftAfterClosing) {
  testsupport::writeFile(project.file("edit.json"), "{ damaged");
  auto model = open();
  model->addText(1);
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  ASSERT_TRUE(QFile::exists(project.file("edit.draft.json")));
  model->discardChanges();
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  model->teardown();
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
}

TEST_F(StudioModelTest, DeletingMovesTheFolderToTheTrashBeforeTheHistoryAndShelf) {
  auto model = open();
  model->deleteProject();
  EXPECT_EQ(services.housekeeping.trashed, QStringList{project.path()});
  EXPECT_EQ(services.housekeeping.historyRemoved, QStringList{project.path()});
  EXPECT_EQ(services.housekeeping.shelfFolders, QList<QUrl>{project.url()});
  EXPECT_TRUE(model->isTornDown());
  EXPECT_TRUE(services.alerts.messages.isEmpty());
}

TEST_F(StudioModelTest, AProjectTheTrashRefusesKeepsItsHistoryAndShelfAndSaysSo) {
  auto model = open();
  services.housekeeping.trashFailure = "The Trash is on another disk.";
  model->deleteProject();
  EXPECT_TRUE(services.housekeeping.historyRemoved.isEmpty());
  EXPECT_TRUE(services.housekeeping.shelfFolders.isEmpty());
  ASSERT_EQ(services.alerts.messages.size(), 1);
  EXPECT_EQ(services.alerts.descriptions.first(), "The Trash is on another disk.");
  EXPECT_TRUE(QFileInfo::exists(project.file("screen.mov")));
}

// --- Look ------------------------------------------------------------------------------

TEST_F(StudioModelTest, TheLookColumnEditsTheModelsStyle) {
  auto model = open();
  ASSERT_TRUE(model->saveProject());
  RecordingStudioStyle look = model->style();
  look.padding = 0.12;
  QSignalSpy motion(model.get(), &RecordingStudioModel::motionTimelineChanged);
  model->lookModel().setStyle(look);
  EXPECT_EQ(model->style().padding, 0.12);
  EXPECT_EQ(motion.size(), 1) << "padding rebuilds the motion";
  look.shadow = 0.1;
  model->lookModel().setStyle(look);
  EXPECT_EQ(motion.size(), 1) << "the shadow rebuilds nothing";
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  const auto draft = project.readEdit("edit.draft.json");
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->appliedStyle(), model->style());
}

}  // namespace
