#include "studio/StudioModelTestSupport.h"
#include "studio/export/StudioFinalVideo.h"

#include <QThread>

using namespace studiotest;

namespace {

class StudioExportTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
  }

  // A render the fake exporter hands back, in the temporary export folder.
  static QUrl renderedFile(const QString &extension) {
    const QUrl url = StudioExportFiles::temporaryOutputURL(extension);
    QFile::copy(tenSecondScreen(), url.toLocalFile());
    return url;
  }

  QStringList exported() const { return QDir(services.folder.filePath("Exports")).entryList(QDir::Files); }
};

TEST_F(StudioExportTest, ARenderIsSavedAnnouncedAndRemovedFromTheTemporaryFolder) {
  model->exportMovie();
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::exporting(0));
  model->exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 1u) << "a second click while exporting does nothing";
  EXPECT_EQ(services.dockProgress.progressByTask().size(), 1);
  // Progress arrives on the exporter's threads.
  QThread *worker = QThread::create([progress = services.exporter.runs[0].progress] { progress(0.5); });
  worker->start();
  worker->wait();
  delete worker;
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->exportState() == RecordingStudioExportState::exporting(0.5); }));
  EXPECT_EQ(*services.dockProgress.shownProgress(), 0.5);

  const QUrl rendered = renderedFile("mp4");
  services.exporter.runs[0].finish(rendered);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->exportState().kind == RecordingStudioExportState::Kind::finished; }));
  EXPECT_EQ(exported(), QStringList{"Demo.mp4"});
  EXPECT_EQ(model->exportState().url.fileName(), "Demo.mp4");
  EXPECT_FALSE(QFile::exists(rendered.toLocalFile())) << "the render leaves the temporary folder";
  ASSERT_EQ(services.notifier.notified.size(), 1u);
  EXPECT_EQ(services.housekeeping.shelfVideos, QList<QUrl>{project.url()});
  EXPECT_TRUE(services.dockProgress.progressByTask().isEmpty());
}

// The movie shows the edit: once it is in the export folder the edit counts as
// saved, also for a recording never saved before. Edits made while it was
// written are not in it and stay unsaved.
TEST_F(StudioExportTest, AFinishedExportSavesTheEditItWasMadeFrom) {
  ASSERT_FALSE(model->hasUnsavedChanges());
  ASSERT_TRUE(model->hasNeverBeenSaved());
  VideoCompressionSettings settings = model->exportSettings();
  settings.frameRate = VideoExportFrameRate::fps30;
  model->exportWith(settings);
  EXPECT_TRUE(model->hasUnsavedChanges()) << "the new settings are an edit";
  ASSERT_EQ(services.exporter.runs.size(), 1u);
  services.exporter.runs[0].finish(renderedFile("mp4"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->exportState().kind == RecordingStudioExportState::Kind::finished; }));
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(model->hasNeverBeenSaved());
  EXPECT_EQ(project.readEdit(), model->currentDocument());
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json")));
  services.scheduler.advance(0.3);
  model->waitUntilProjectFilesWritten();
  EXPECT_FALSE(QFile::exists(project.file("edit.draft.json"))) << "no draft follows";
  EXPECT_TRUE(RecordingProjectMetadata::read(project.file("project.json"))->savedAt);

  const auto saved = project.readEdit();
  model->setAudioVolume(0.5);
  model->exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 2u);
  model->addText(2);
  services.exporter.runs[1].finish(renderedFile("mp4"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->exportState().kind == RecordingStudioExportState::Kind::finished; }));
  EXPECT_TRUE(model->hasUnsavedChanges()) << "the text came after the movie";
  EXPECT_EQ(project.readEdit(), saved);
}

TEST_F(StudioExportTest, CancellingReturnsToIdleAtOnceAndLateProgressChangesNothing) {
  model->exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 1u);
  model->cancelExport();
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::idle());
  EXPECT_TRUE(services.exporter.runs[0].cancel->isCancelled());
  services.exporter.runs[0].progress(0.7);
  const QUrl rendered = renderedFile("mov");
  services.exporter.runs[0].finish(rendered);
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::idle());
  EXPECT_TRUE(services.dockProgress.progressByTask().isEmpty());
  EXPECT_TRUE(exported().isEmpty());
  EXPECT_FALSE(QFile::exists(rendered.toLocalFile())) << "a render finished as it was cancelled is not kept";
}

TEST_F(StudioExportTest, AFailedSaveFailsTheRunAndStillRemovesTheRender) {
  services.videoFiles.failure = "The export folder is full.";
  model->exportMovie();
  const QUrl rendered = renderedFile("mov");
  services.exporter.runs[0].finish(rendered);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->exportState().kind == RecordingStudioExportState::Kind::failed; }));
  EXPECT_EQ(model->exportState().message, "The export folder is full.");
  EXPECT_FALSE(QFile::exists(rendered.toLocalFile()));
}

TEST_F(StudioExportTest, AnUpToDateFinalVideoIsCopiedAsAnExportThatCanBeCancelled) {
  ASSERT_TRUE(model->saveProject());
  const RecordingSession session = project.session();
  QFile::copy(tenSecondScreen(), session.finalURL(VideoExportContainer::mp4).toLocalFile());
  StudioFinalVideo::writeRenderStamp(session, model->currentDocument().toJson());
  ASSERT_TRUE(StudioFinalVideo::freshFinalURL(session, services.editDocuments, model->currentDocument().toJson()));

  model->exportMovie();
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::exporting(0)) << "the copy shows as an export";
  model->exportMovie();
  EXPECT_EQ(services.videoFiles.requests.size(), 1u) << "a second click starts no second copy";
  EXPECT_TRUE(services.exporter.runs.empty());
  model->cancelExport();
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::idle());
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::idle());
  EXPECT_TRUE(exported().isEmpty()) << "a cancelled copy leaves nothing";

  model->exportMovie();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->exportState().kind == RecordingStudioExportState::Kind::finished; }));
  EXPECT_EQ(exported(), QStringList{"Demo.mp4"});
  EXPECT_TRUE(QFile::exists(session.finalURL(VideoExportContainer::mp4).toLocalFile())) << "the final video stays";

  qputenv("GLIMMORA_EXPORT_BYPASS_CACHE", "1");
  model->exportMovie();
  qunsetenv("GLIMMORA_EXPORT_BYPASS_CACHE");
  EXPECT_EQ(services.exporter.runs.size(), 1u) << "the switch always renders";
}

TEST_F(StudioExportTest, TheConfigurationCarriesOnlyLayersThatDrawSomething) {
  RecordingStudioStyle look = model->style();
  look.hidesCursor = true;
  model->setStyle(look);
  model->setShowsKeystrokes(true);
  model->setShowsSubtitles(true);
  VideoCompressionSettings settings = model->exportSettings();
  settings.container = VideoExportContainer::mp4;
  model->exportWith(settings);
  // The render starts once the look's motion is built.
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.exporter.configurations.size() == 1u; }));
  const auto &configuration = services.exporter.configurations.front();
  EXPECT_FALSE(configuration.pointerTimeline);
  EXPECT_FALSE(configuration.keystrokeTimeline) << "no keystrokes were recorded";
  EXPECT_FALSE(configuration.subtitleTimeline);
  EXPECT_FALSE(configuration.karaokeTimeline);
  EXPECT_FALSE(configuration.cameraURL);
  EXPECT_TRUE(configuration.usesUniformPadding);
  EXPECT_FALSE(configuration.reframe);
  EXPECT_EQ(configuration.fitContentAspect, 160.0 / 96.0);
  EXPECT_EQ(configuration.mediaDirectory, QUrl::fromLocalFile(project.file("media")));
  EXPECT_EQ(configuration.exportSettings.container, VideoExportContainer::mp4);
  EXPECT_EQ(model->exportSettings().container, VideoExportContainer::mp4) << "the chosen settings are kept";
  EXPECT_EQ(model->exportSuggestedFileName(), "Demo.mp4");
  model->cancelExport();
  services.exporter.runs[0].finish(RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::cancelled));
  EXPECT_TRUE(testsupport::waitUntil([&] { return services.dockProgress.progressByTask().isEmpty(); }));
}

TEST_F(StudioExportTest, TheAudioExportSavesTheSoundAlone) {
  model->setAudioExportFormat(RecordingAudioFormat::wav);
  model->exportAudio();
  ASSERT_EQ(services.audioExporter.runs.size(), 1u);
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::exporting(0));
  EXPECT_EQ(services.audioExporter.configurations.front().format, RecordingAudioFormat::wav);
  const QUrl rendered = renderedFile("wav");
  services.audioExporter.runs[0].finish(rendered);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return model->audioExportState().kind == RecordingStudioExportState::Kind::finished;
  }));
  EXPECT_EQ(exported(), QStringList{"Demo.wav"});
  EXPECT_FALSE(QFile::exists(rendered.toLocalFile()));

  model->exportAudio();
  model->cancelAudioExport();
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::idle());
  EXPECT_TRUE(services.audioExporter.runs[1].cancel->isCancelled());
  services.audioExporter.runs[1].finish(RecordingAudioExporter::failure(RecordingAudioExporter::ExportError::cancelled));
  EXPECT_TRUE(testsupport::waitUntil([&] { return services.dockProgress.progressByTask().isEmpty(); }));
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::idle());
}

// A run whose future ends cancelled with no result at all still ends its
// launcher task, and its state goes back to idle as for a cancellation.
TEST_F(StudioExportTest, ARunEndingWithoutAResultEndsItsTaskAndReturnsToIdle) {
  model->exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 1u);
  services.exporter.runs[0].promise->future().cancel();
  services.exporter.runs[0].promise->finish();
  EXPECT_TRUE(testsupport::waitUntil([&] { return services.dockProgress.progressByTask().isEmpty(); }));
  EXPECT_EQ(model->exportState(), RecordingStudioExportState::idle());

  model->exportAudio();
  ASSERT_EQ(services.audioExporter.runs.size(), 1u);
  services.audioExporter.runs[0].promise->future().cancel();
  services.audioExporter.runs[0].promise->finish();
  EXPECT_TRUE(testsupport::waitUntil([&] { return services.dockProgress.progressByTask().isEmpty(); }));
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::idle());
  EXPECT_TRUE(exported().isEmpty());
}

TEST_F(StudioExportTest, AnEditAfterAnAudioExportOffersTheExportAgain) {
  model->exportAudio();
  services.audioExporter.runs[0].finish(renderedFile("m4a"));
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return model->audioExportState().kind == RecordingStudioExportState::Kind::finished;
  }));
  model->setAudioVolume(0.5);
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::idle()) << "the saved sound no longer matches";
  model->exportAudio();
  ASSERT_EQ(services.audioExporter.runs.size(), 2u);
  EXPECT_EQ(services.audioExporter.configurations[1].volume, 0.5);

  services.audioExporter.runs[1].finish(Result<QUrl>(Failure(QStringLiteral("disk full"))));
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return model->audioExportState().kind == RecordingStudioExportState::Kind::failed;
  }));
  model->splitClip(4);
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::idle());
}

TEST(StudioAudioExport, ARecordingWithoutSoundOrNarrationHasNothingToExport) {
  Services services;
  ProjectFolder project;
  testmovie::Recipe silent;
  silent.audio = false;
  QFile::remove(project.file("screen.mov"));
  QFile::copy(sharedMovie(QStringLiteral("silent.mov"), silent), project.file("screen.mov"));
  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  EXPECT_FALSE(model->hasRecordedAudio());
  model->exportAudio();
  EXPECT_EQ(model->audioExportState(), RecordingStudioExportState::idle());
  EXPECT_TRUE(services.audioExporter.runs.empty());
}

TEST(StudioBareMovieExport, ABareMovieIsNamedAfterItselfAndExportsWithoutProjectParts) {
  Services services;
  QTemporaryDir folder;
  const QString movie = folder.filePath(QStringLiteral("team.demo.mov"));
  ASSERT_TRUE(QFile::copy(tenSecondScreen(), movie));
  RecordingStudioModel unopened(QUrl::fromLocalFile(movie), services.bundle());
  unopened.exportMovie();
  EXPECT_EQ(unopened.exportState(), RecordingStudioExportState::idle()) << "nothing before the movie has opened";
  EXPECT_TRUE(services.exporter.runs.empty());
  unopened.teardown();

  auto model = openedModel(services, QUrl::fromLocalFile(movie));
  ASSERT_TRUE(model->isLoaded());
  EXPECT_EQ(model->exportSuggestedFileName(), "team.demo.mp4");
  EXPECT_EQ(model->audioExportSuggestedFileName(), "team.demo.m4a");
  model->setAudioExportFormat(RecordingAudioFormat::wav);
  EXPECT_EQ(model->audioExportSuggestedFileName(), "team.demo.wav");
  model->exportMovie();
  ASSERT_EQ(services.exporter.configurations.size(), 1u);
  const auto &configuration = services.exporter.configurations.front();
  EXPECT_FALSE(configuration.cameraURL);
  EXPECT_FALSE(configuration.mediaDirectory);
  model->cancelExport();
  services.exporter.runs[0].finish(RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::cancelled));
  EXPECT_TRUE(testsupport::waitUntil([&] { return services.dockProgress.progressByTask().isEmpty(); }));
  model->teardown();
}

// --- Replacement narration ---------------------------------------------------------------

class StudioNarrationTest : public StudioExportTest {
protected:
  QTemporaryDir chosen;

  QString narration(const QString &name, double seconds, bool audio = true) {
    testmovie::Recipe recipe;
    recipe.video = !audio;
    recipe.audio = audio;
    recipe.seconds = seconds;
    const QString path = chosen.filePath(name);
    EXPECT_TRUE(testmovie::write(path, recipe));
    return path;
  }

  QStringList storedNarrations() const {
    return QDir(project.path()).entryList({"audio-replacement*", ".audio-replacement*"}, QDir::Files | QDir::Hidden);
  }
};

TEST_F(StudioNarrationTest, ANewNarrationReplacesTheStoredOneOnlyOnceItIsInPlace) {
  model->replaceAudio(QUrl::fromLocalFile(narration("voice.WAV", 3)));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->replacementAudio().has_value(); }));
  EXPECT_EQ(storedNarrations(), QStringList{"audio-replacement.WAV"});
  EXPECT_EQ(model->replacementAudio()->displayName, "voice.WAV");
  EXPECT_EQ(model->currentDocument().replacementAudioFileName, "audio-replacement.WAV");

  // A file without sound leaves the narration in place.
  model->replaceAudio(QUrl::fromLocalFile(narration("mute.mov", 2, false)));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->replacementAudioError().has_value(); }));
  EXPECT_EQ(*model->replacementAudioError(), "That file has no audio track.");
  EXPECT_EQ(storedNarrations(), QStringList{"audio-replacement.WAV"});
  EXPECT_EQ(model->replacementAudio()->displayName, "voice.WAV");

  model->replaceAudio(QUrl::fromLocalFile(narration("take2.m4a", 12)));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->replacementAudio()->displayName == "take2.m4a"; }));
  EXPECT_EQ(storedNarrations(), QStringList{"audio-replacement.m4a"}) << "the old one goes once the new one is in";
  EXPECT_NEAR(*model->replacementAudioDrift(), 2, 0.1);

  // Choosing the stored narration itself changes nothing.
  const auto before = model->replacementAudio();
  model->replaceAudio(QUrl::fromLocalFile(project.file("audio-replacement.m4a")));
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(model->replacementAudio(), before);
  EXPECT_TRUE(QFile::exists(project.file("audio-replacement.m4a")));

  model->removeReplacementAudio();
  EXPECT_FALSE(model->replacementAudio());
  EXPECT_TRUE(storedNarrations().isEmpty());
}

TEST_F(StudioNarrationTest, ReplacingBeforeTheProjectOpensDoesNothing) {
  RecordingStudioModel unopened(project.url(), services.bundle());
  unopened.replaceAudio(QUrl::fromLocalFile(narration("voice.m4a", 2)));
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_FALSE(unopened.replacementAudio());
  EXPECT_TRUE(storedNarrations().isEmpty());
}

}  // namespace
