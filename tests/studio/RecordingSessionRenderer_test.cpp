#include "studio/export/RecordingDeliverable.h"
#include "studio/export/RecordingSessionRenderer.h"

#include "StudioExportFixtures.h"
#include "recording/CaptureManifest.h"
#include "recording/PointerCaptureFile.h"
#include "studio/export/LauncherExportProgress.h"
#include "studio/export/StudioExportFiles.h"
#include "studio/export/StudioMovieExporter.h"
#include "support/FakeEditDocumentNormalizer.h"
#include "support/MovieInspection.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace exportfixture;

namespace {

const testsupport::FakeEditDocumentNormalizer kDocuments{};

// A recording project folder with a short screen movie and, as asked, a
// manifest, a pointer stream, a camera movie and an edit.
class RendererProjectFolder {
public:
  RendererProjectFolder() : m_path(m_root.filePath(QStringLiteral("Demo.glimmora-rec"))) {
    QDir().mkpath(m_path);
    testmovie::Recipe screen;
    screen.size = QSize(192, 108);
    screen.seconds = 2;
    writtenMovie(file(QStringLiteral("screen.mov")), screen);
  }
  [[nodiscard]] RecordingSession session() const { return RecordingSession{QUrl::fromLocalFile(m_path)}; }
  [[nodiscard]] QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

  void writeManifest(bool pointerSynthesized) const {
    writeManifest([&](CaptureManifest &manifest) { manifest.pointerSynthesized = pointerSynthesized; });
  }
  void writeManifest(const std::function<void(CaptureManifest &)> &change) const {
    CaptureManifest manifest;
    manifest.duration = 2;
    manifest.pixelWidth = 192;
    manifest.pixelHeight = 108;
    change(manifest);
    ASSERT_TRUE(CaptureManifest::writeDocument(file(QStringLiteral("capture.json")), manifest.toJson()));
  }
  void writePointer() const {
    PointerCaptureFile capture;
    for (int i = 0; i <= 20; ++i) capture.travel.append(PointerTravelSample{i * 0.1, 0.2 + 0.02 * i, 0.4});
    const auto bytes = capture.encode();
    ASSERT_TRUE(bytes);
    testsupport::writeFile(file(QStringLiteral("input.json")), *bytes);
  }
  void writeEdit(const RecordingEditDocument &document) const {
    ASSERT_TRUE(RecordingEditDocumentFiles::save(m_path, document));
  }
  void writeNarration(const QString &name, double seconds) const {
    testmovie::Recipe voice;
    voice.video = false;
    voice.seconds = seconds;
    voice.toneHz = 1500;
    writtenMovie(file(name), voice);
  }

private:
  QTemporaryDir m_root;
  QString m_path;
};

RecordingEditDocument editWithStyle() {
  RecordingEditDocument document;
  RecordingStudioStyle style;
  style.padding = 0.05;
  document.style = style;
  VideoCompressionSettings settings;
  settings.codec = VideoCompressionCodec::h264;
  settings.frameRate = VideoExportFrameRate::fps30;
  document.exportSettings = settings.toJson();
  return document;
}

TEST(RecordingSessionRenderer, APlainProjectHandsOutItsScreenMovieEvenBesideAnOldFinalVideo) {
  RendererProjectFolder project;
  testsupport::writeFile(project.file(QStringLiteral("Demo.mov")), "an old render");
  const auto plan = RecordingSessionRenderer::plan(project.session());
  EXPECT_FALSE(plan.rendersAtAll);
  EXPECT_EQ(RecordingSessionRenderer::deliverableWithoutRender(project.session(), plan, kDocuments), project.session().screenURL());
}

TEST(RecordingSessionRenderer, AnEditedProjectIsRenderedOnceAndReusedWhileNothingChanges) {
  RendererProjectFolder project;
  project.writeManifest(true);
  project.writePointer();
  project.writeEdit(editWithStyle());
  StudioMovieExporter exporter;
  const RecordingSession session = project.session();
  ASSERT_FALSE(RecordingSessionRenderer::deliverableWithoutRender(session, RecordingSessionRenderer::plan(session), kDocuments));

  const auto rendered = RecordingSessionRenderer::ensureDeliverable(session, kDocuments, exporter, {}, nullptr);
  ASSERT_TRUE(rendered) << rendered.errorMessage().toStdString();
  EXPECT_EQ(rendered->toLocalFile(), project.file(QStringLiteral("Demo.mp4"))) << "no container chosen: MP4";
  EXPECT_TRUE(QFileInfo::exists(project.file(QStringLiteral("render.json"))));
  const auto video = movietest::inspect(rendered->toLocalFile()).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video[0].codec, QStringLiteral("h264")) << "the project's own settings";
  EXPECT_EQ(RecordingSessionRenderer::deliverableWithoutRender(session, RecordingSessionRenderer::plan(session), kDocuments), *rendered)
      << "fresh: handed out without a render";

  // Another edit makes it stale.
  auto edited = editWithStyle();
  edited.showsKeystrokes = false;
  ASSERT_TRUE(RecordingEditDocumentFiles::writeDraft(session.path(), edited));
  EXPECT_FALSE(RecordingSessionRenderer::deliverableWithoutRender(session, RecordingSessionRenderer::plan(session), kDocuments));
}

TEST(RecordingSessionRenderer, ChangedInputsAndTheNarrationMakeTheFinalVideoStale) {
  RendererProjectFolder project;
  project.writeManifest(true);
  auto document = editWithStyle();
  project.writeNarration(QStringLiteral("narration.m4a"), 3);
  document.replacementAudioFileName = QStringLiteral("narration.m4a");
  project.writeEdit(document);
  StudioMovieExporter exporter;
  const RecordingSession session = project.session();
  const auto rendered = RecordingSessionRenderer::ensureDeliverable(session, kDocuments, exporter, {}, nullptr);
  ASSERT_TRUE(rendered) << rendered.errorMessage().toStdString();
  // The narration is the sound of the final video.
  const auto sound = movietest::decodeSound(rendered->toLocalFile());
  int crossings = 0;
  for (std::size_t i = 1; i < std::min<std::size_t>(sound.samples.size(), 48000); ++i)
    if ((sound.samples[i - 1] < 0) != (sound.samples[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings, 3000, 100);
  ASSERT_TRUE(RecordingSessionRenderer::deliverableWithoutRender(session, RecordingSessionRenderer::plan(session), kDocuments));

  // A new narration under the same name: stale.
  project.writeNarration(QStringLiteral("narration.m4a"), 1.5);
  EXPECT_FALSE(RecordingSessionRenderer::deliverableWithoutRender(session, RecordingSessionRenderer::plan(session), kDocuments));
  ASSERT_TRUE(RecordingSessionRenderer::ensureDeliverable(session, kDocuments, exporter, {}, nullptr));
  // A screen movie replaced (another size or time): stale again.
  testsupport::writeFile(project.file(QStringLiteral("input.json")), R"({"formatVersion": 1})");
  EXPECT_FALSE(RecordingSessionRenderer::deliverableWithoutRender(session, RecordingSessionRenderer::plan(session), kDocuments));
}

TEST(RecordingSessionRenderer, WithoutAnEditTheStudiosDefaultsApply) {
  RendererProjectFolder project;
  project.writeManifest(true);
  project.writePointer();
  const auto configuration = RecordingSessionRenderer::makeConfiguration(project.session(), std::nullopt);
  ASSERT_TRUE(configuration) << configuration.errorMessage().toStdString();
  RecordingStudioStyle expected;
  expected.camera.isVisible = false;  // there is no camera movie
  EXPECT_TRUE(configuration->style == expected);
  EXPECT_TRUE(configuration->usesUniformPadding);
  EXPECT_FALSE(configuration->reframe);
  EXPECT_EQ(configuration->keystrokePlacement, RecordingKeystrokePlacement::bottomCenter);
  EXPECT_FALSE(configuration->speedBadgeTimeline);
  EXPECT_EQ(configuration->subtitleStyle, SubtitleBarStyle{});
  EXPECT_EQ(configuration->audioVolume, 1.0);
  EXPECT_TRUE(configuration->pointerTimeline) << "the pointer was synthesized";
  EXPECT_FALSE(configuration->cameraURL);
  EXPECT_EQ(configuration->exportSettings, VideoCompressionSettings{});
}

struct ClickEffectsCase {
  const char *name;
  std::optional<bool> synthesized;
  std::optional<bool> baked;
  std::optional<bool> enabled;
  // The edit's own switch; none: an edit without the key; no edit at all when `edited` is false.
  std::optional<bool> shown;
  bool edited;
  bool drawn;
};

void PrintTo(const ClickEffectsCase &row, std::ostream *out) { *out << row.name; }

class RendererClickEffects : public testing::TestWithParam<ClickEffectsCase> {};

TEST_P(RendererClickEffects, AreDrawnOnlyOverAPointerTheMovieLeftOutWithoutEffects) {
  const ClickEffectsCase &row = GetParam();
  RendererProjectFolder project;
  project.writeManifest([&](CaptureManifest &manifest) {
    manifest.pointerSynthesized = row.synthesized;
    manifest.pressEffectsBaked = row.baked;
    manifest.pressEffectsEnabled = row.enabled;
  });
  std::optional<RecordingEditDocument> document;
  if (row.edited) {
    document = editWithStyle();
    document->showsClickEffects = row.shown;
  }
  const auto configuration = RecordingSessionRenderer::makeConfiguration(project.session(), document);
  ASSERT_TRUE(configuration) << configuration.errorMessage().toStdString();
  EXPECT_EQ(configuration->showsPressEffects, row.drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, RendererClickEffects,
    testing::Values(ClickEffectsCase{"AsRecordedWithoutAnEdit", true, false, true, std::nullopt, false, true},
                    ClickEffectsCase{"SwitchedOffInTheEdit", true, false, true, false, true, false},
                    ClickEffectsCase{"SwitchedOnInTheEdit", true, false, false, true, true, true},
                    ClickEffectsCase{"TheEditLeavesThemToTheRecording", true, false, false, std::nullopt, true, false},
                    ClickEffectsCase{"NoWordOfTheRecording", true, false, std::nullopt, std::nullopt, false, true},
                    // A manifest that does not say whether the movie holds them: they may be there.
                    ClickEffectsCase{"OlderManifestWithoutBakedEffects", true, std::nullopt, true, true, true, false},
                    ClickEffectsCase{"BakedIntoTheMovie", true, true, true, true, true, false},
                    ClickEffectsCase{"RealPointerInTheMovie", false, false, true, true, true, false},
                    ClickEffectsCase{"PointerUnsaid", std::nullopt, false, true, true, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingSessionRenderer, ACameraMovieWithoutPicturesIsRefused) {
  RendererProjectFolder project;
  testmovie::Recipe voice;
  voice.video = false;
  writtenMovie(project.file(QStringLiteral("camera.mov")), voice);
  const auto configuration = RecordingSessionRenderer::makeConfiguration(project.session(), std::nullopt);
  ASSERT_FALSE(configuration);
  EXPECT_EQ(configuration.errorMessage(), QStringLiteral("The camera recording does not contain a readable video track."));
}

// An exporter whose runs the test finishes itself, counting them.
class HeldExporter final : public RecordingStudioExporter {
public:
  QFuture<Result<QUrl>> exportMovie(const Configuration &, Progress progress, std::shared_ptr<CancelFlag>) override {
    ++runs;
    if (progress) progress(0.5);
    auto promise = std::make_shared<QPromise<Result<QUrl>>>();
    promise->start();
    promises.push_back(promise);
    return promise->future();
  }
  int runs = 0;
  std::vector<std::shared_ptr<QPromise<Result<QUrl>>>> promises;
};

TEST(RecordingDeliverable, RequestsWhileARenderRunsShareIt) {
  RendererProjectFolder project;
  project.writeManifest(true);
  project.writeEdit(editWithStyle());
  HeldExporter exporter;
  LauncherExportProgress dock;
  RecordingDeliverable deliverable(exporter, dock, kDocuments);
  const QUrl movie = project.session().screenURL();
  EXPECT_TRUE(deliverable.needsRender(movie));
  QFuture<Result<QUrl>> first = deliverable.resolve(movie);
  QFuture<Result<QUrl>> second = deliverable.resolve(movie);
  ASSERT_TRUE(testsupport::waitUntil([&] { return exporter.runs >= 1; }));
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(exporter.runs, 1);
  EXPECT_EQ(deliverable.runningRenders(), 1);
  EXPECT_EQ(dock.progressByTask().size(), 1) << "the launcher shows the render";
  EXPECT_TRUE(testsupport::waitUntil([&] { return dock.shownProgress() == 0.5; }));

  // The render's file becomes the project's final video.
  const QUrl rendered = StudioExportFiles::temporaryOutputURL(QStringLiteral("mov"));
  ASSERT_TRUE(QFile::copy(movie.toLocalFile(), rendered.toLocalFile()));
  exporter.promises.front()->addResult(Result<QUrl>(rendered));
  exporter.promises.front()->finish();
  ASSERT_TRUE(testsupport::waitUntil([&] { return first.isFinished() && second.isFinished(); }));
  ASSERT_TRUE(first.result());
  EXPECT_EQ(first.result()->toLocalFile(), project.file(QStringLiteral("Demo.mov")));
  EXPECT_EQ(second.result(), first.result());
  EXPECT_FALSE(QFileInfo::exists(rendered.toLocalFile())) << "moved into the project";
  EXPECT_TRUE(dock.progressByTask().isEmpty());
  EXPECT_FALSE(deliverable.needsRender(movie));
  const auto again = deliverable.resolve(movie);
  EXPECT_TRUE(again.isFinished()) << "fresh: no render";
  EXPECT_EQ(again.result(), first.result());
  EXPECT_EQ(exporter.runs, 1);
}

// The deliverable can go while a render it handed out is finishing (the
// application quits during a copy): the handed-out future then ends cancelled
// and nothing runs on the deliverable once it is gone.
TEST(RecordingDeliverable, GoingWhileARenderFinishesCancelsWhatItHandedOut) {
  RendererProjectFolder project;
  project.writeManifest(true);
  project.writeEdit(editWithStyle());
  HeldExporter exporter;
  LauncherExportProgress dock;
  auto deliverable = std::make_unique<RecordingDeliverable>(exporter, dock, kDocuments);
  const QUrl movie = project.session().screenURL();
  QFuture<Result<QUrl>> handedOut = deliverable->resolve(movie);
  ASSERT_TRUE(testsupport::waitUntil([&] { return exporter.runs >= 1; }));
  const QUrl rendered = StudioExportFiles::temporaryOutputURL(QStringLiteral("mov"));
  ASSERT_TRUE(QFile::copy(movie.toLocalFile(), rendered.toLocalFile()));
  exporter.promises.front()->addResult(Result<QUrl>(rendered));
  exporter.promises.front()->finish();
  // No event is handled in between: the render's end is still on its way to the deliverable.
  deliverable.reset();
  EXPECT_TRUE(handedOut.isFinished());
  EXPECT_TRUE(handedOut.isCanceled());
  EXPECT_EQ(handedOut.resultCount(), 0);
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_TRUE(handedOut.isCanceled());
}

TEST(RecordingDeliverable, AFileOutsideAProjectIsHandedOutAsItIs) {
  QTemporaryDir folder;
  const QUrl movie = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.mov")));
  HeldExporter exporter;
  LauncherExportProgress dock;
  RecordingDeliverable deliverable(exporter, dock, kDocuments);
  EXPECT_FALSE(deliverable.needsRender(movie));
  const auto resolved = deliverable.resolve(movie);
  ASSERT_TRUE(resolved.isFinished());
  EXPECT_EQ(resolved.result(), Result<QUrl>(movie));
  EXPECT_EQ(exporter.runs, 0);
}

}  // namespace
