#include "studio/export/StudioMovieExporter.h"

#include "StudioExportFixtures.h"
#include "media/EditedSource.h"
#include "platform/BackgroundPriority.h"
#include "studio/export/StudioExportFiles.h"
#include "studio/render/StudioFrameCompositor.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/MovieInspection.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace exportfixture;

namespace {

const QSize kRecordingSize(320, 180);

// A 10 s recording at 30 frames a second whose pictures carry their index.
testmovie::Recipe indexedRecording(double seconds = 10, int fps = 30) {
  testmovie::Recipe recipe;
  recipe.size = kRecordingSize;
  recipe.fps = fps;
  recipe.seconds = seconds;
  recipe.barcodeBits = 10;
  return recipe;
}

class StudioMovieExport : public testing::Test {
protected:
  QString recording(const testmovie::Recipe &recipe = indexedRecording()) {
    return writtenMovie(m_folder.filePath(QStringLiteral("screen.mov")), recipe);
  }
  QTemporaryDir m_folder;
};

TEST_F(StudioMovieExport, EveryOutputFrameShowsTheSourceFrameOfItsTime) {
  const QString screen = recording();
  std::vector<double> progress;
  std::mutex progressLock;
  const auto exported = StudioMovieExporter::run(plainConfiguration(screen, kRecordingSize, 10), [&](double value) {
    std::lock_guard lock(progressLock);
    progress.push_back(value);
  }, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  const QString movie = exported->toLocalFile();
  EXPECT_TRUE(movie.endsWith(QStringLiteral(".mp4"))) << "no container chosen: an MP4 movie";

  const QList<QImage> pictures = movietest::decodePictures(movie);
  ASSERT_EQ(pictures.size(), 300);
  for (int i = 0; i < pictures.size(); ++i) ASSERT_EQ(testmovie::frameIndex(pictures[i], 10), i) << "frame " << i;
  const auto inspected = movietest::inspect(movie);
  const auto video = inspected.ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video[0].width, 320);
  EXPECT_EQ(video[0].height, 180);
  EXPECT_EQ(video[0].codec, QStringLiteral("h264"));
  EXPECT_EQ(video[0].colorSpace, AVCOL_SPC_BT709);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0);
  for (std::size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LE(progress[i], 0.98);
  QFile::remove(movie);
}

TEST_F(StudioMovieExport, SixtyFramesASecondShowEachSourceFrameTwiceAndReuseTheRepeat) {
  const QString screen = recording(indexedRecording(2));
  auto configuration = plainConfiguration(screen, kRecordingSize, 2);
  configuration.exportSettings.frameRate = VideoExportFrameRate::fps60;
  const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  const QList<QImage> pictures = movietest::decodePictures(exported->toLocalFile());
  ASSERT_EQ(pictures.size(), 120);
  for (int i = 0; i < pictures.size(); ++i) ASSERT_EQ(testmovie::frameIndex(pictures[i], 10), i / 2) << "frame " << i;
  QFile::remove(exported->toLocalFile());
}

TEST_F(StudioMovieExport, SoundIsStereoAacAt48kHzAndRemoveAudioLeavesNoSoundTrack) {
  const QString screen = recording(indexedRecording(2));
  auto configuration = plainConfiguration(screen, kRecordingSize, 2);
  const auto withSound = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(withSound) << withSound.errorMessage().toStdString();
  const auto audio = movietest::inspect(withSound->toLocalFile()).ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(audio.size(), 1);
  EXPECT_EQ(audio[0].codec, QStringLiteral("aac"));
  EXPECT_EQ(audio[0].channels, 2);
  EXPECT_EQ(audio[0].sampleRate, 48000);
  const auto sound = movietest::decodeSound(withSound->toLocalFile());
  EXPECT_NEAR(double(sound.samples.size()) / 48000, 2.0, 0.05);
  EXPECT_GT(sound.firstLouderThan(0.2f), -1) << "the recording's tone is there";

  configuration.exportSettings.removeAudio = true;
  const auto silent = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(silent);
  const auto inspected = movietest::inspect(silent->toLocalFile());
  EXPECT_TRUE(inspected.ofType(AVMEDIA_TYPE_AUDIO).isEmpty());
  EXPECT_EQ(inspected.ofType(AVMEDIA_TYPE_VIDEO).size(), 1);
  QFile::remove(withSound->toLocalFile());
  QFile::remove(silent->toLocalFile());
}

TEST_F(StudioMovieExport, Mp4HasItsIndexAtTheFrontAndHevcItsTag) {
  const QString screen = recording(indexedRecording(1));
  auto configuration = plainConfiguration(screen, kRecordingSize, 1);
  configuration.exportSettings.container = VideoExportContainer::mp4;
  configuration.exportSettings.codec = VideoCompressionCodec::hevc;
  const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  EXPECT_TRUE(exported->toLocalFile().endsWith(QStringLiteral(".mp4")));
  const QByteArray bytes = testsupport::readFile(exported->toLocalFile());
  ASSERT_GT(bytes.indexOf("mdat"), 0);
  EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << "faststart";
  EXPECT_GE(bytes.indexOf("hvc1"), 0);
  EXPECT_EQ(movietest::inspect(exported->toLocalFile()).ofType(AVMEDIA_TYPE_VIDEO).value(0).codec, QStringLiteral("hevc"));
  QFile::remove(exported->toLocalFile());
}

// Either codec searches sub-pixel motion as coarsely as the recorder does, and
// keeps its B-frames.
TEST_F(StudioMovieExport, EitherEncoderSearchesSubPixelMotionAsCoarselyAsTheRecorder) {
  const QString screen = recording(indexedRecording(1));
  for (const auto codec : {VideoCompressionCodec::h264, VideoCompressionCodec::hevc}) {
    SCOPED_TRACE(codec == VideoCompressionCodec::hevc ? "hevc" : "h264");
    auto configuration = plainConfiguration(screen, kRecordingSize, 1);
    configuration.exportSettings.codec = codec;
    const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
    ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
    EXPECT_EQ(movietest::encoderOption(exported->toLocalFile(), "subme"), 1);
    EXPECT_EQ(movietest::encoderOption(exported->toLocalFile(), "bframes"), 3);
    QFile::remove(exported->toLocalFile());
  }
}

// An export yields the processors to the interface's thread, and so do the
// threads it starts (the progress comes from them), however it was started.
TEST_F(StudioMovieExport, AnExportRunsBelowTheInterfaceAndLeavesItsCallerAlone) {
  const auto niceness = [] { return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))); };
  if (niceness() != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  const QString screen = recording(indexedRecording(1));
  std::mutex lock;
  std::set<int> seen;
  StudioMovieExporter exporter;
  const Result<QUrl> exported = exporter
                                    .exportMovie(plainConfiguration(screen, kRecordingSize, 1),
                                                 [&](double) {
                                                   std::lock_guard guard(lock);
                                                   seen.insert(niceness());
                                                 },
                                                 nullptr)
                                    .result();
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  QFile::remove(exported->toLocalFile());
  EXPECT_EQ(seen, std::set<int>{10});
  EXPECT_EQ(niceness(), 0);
}

TEST_F(StudioMovieExport, CancellingLeavesNoFileAndNoThread) {
  const QString screen = recording();
  const QString folder = StudioExportFiles::temporaryFolder();
  const QStringList before = filesIn(folder);
  // The export's threads yield to the interface, and the first thread of a
  // process that does has Qt's global pool keep its own at normal priority:
  // kept from the start here, they are counted before. That takes the pool's
  // expiry, which a lowering then keeps as the pool's own: the later tests of
  // this process get the pool back as it was, once the release the export's
  // end posted has run.
  QThreadPool &global = *QThreadPool::globalInstance();
  const auto restorePool = qScopeGuard([&global, expiry = global.expiryTimeout()] {
    QCoreApplication::sendPostedEvents();
    global.waitForDone();
    global.setExpiryTimeout(expiry);
  });
  BackgroundPriority::keepThreadsAtNormalPriority(global);
  const int threadsBefore = threadCount();
  auto cancel = std::make_shared<RecordingStudioExporter::CancelFlag>();
  std::atomic<bool> started{false};
  {
    StudioMovieExporter exporter;
    QFuture<Result<QUrl>> future = exporter.exportMovie(
        plainConfiguration(screen, kRecordingSize, 10),
        [&](double value) {
          if (value > 0.05) started = true;
        },
        cancel);
    ASSERT_TRUE(testsupport::waitUntil([&] { return started.load(); }, 30000));
    EXPECT_NE(filesIn(folder), before) << "the export writes its file";
    cancel->cancel();
    future.waitForFinished();
    ASSERT_EQ(future.resultCount(), 1);
    const Result<QUrl> result = future.result();
    ASSERT_FALSE(result);
    EXPECT_TRUE(RecordingStudioExporter::isCancellation(result.error()));
    EXPECT_EQ(result.errorMessage(), QStringLiteral("Export cancelled."));
  }
  EXPECT_EQ(filesIn(folder), before) << "the partial file is gone";
  // The drawing's row bands run on the shared pool, whose idle threads linger;
  // waiting for the pool ends them, and fails while any of its work still runs.
  EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000)) << "work of the export still runs";
  EXPECT_TRUE(testsupport::waitUntil([&] { return threadCount() <= threadsBefore; }, 5000))
      << threadCount() << " threads, " << threadsBefore << " before";
}

// The disk filling up under the export: it fails with the writer's own
// message, every stage ends and the partial file goes.
TEST_F(StudioMovieExport, AFullDiskFailsTheExportWithTheWritersMessageAndEndsEveryStage) {
  const QString screen = recording();
  const QString folder = StudioExportFiles::temporaryFolder();
  const QStringList before = filesIn(folder);
  const int threadsBefore = threadCount();
  Result<QUrl> exported = Failure(QString());
  {
    testsupport::FileSizeLimit limit(8 * 1024);
    exported = StudioMovieExporter::run(plainConfiguration(screen, kRecordingSize, 10), {}, nullptr);
  }
  ASSERT_FALSE(exported) << "exported " << exported->toLocalFile().toStdString();
  EXPECT_FALSE(RecordingStudioExporter::isCancellation(exported.error()));
  EXPECT_TRUE(exported.errorMessage().contains(QStringLiteral("File too large"))) << exported.errorMessage().toStdString();
  EXPECT_EQ(filesIn(folder), before) << "the partial file is gone";
  EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000)) << "work of the export still runs";
  EXPECT_TRUE(testsupport::waitUntil([&] { return threadCount() <= threadsBefore; }, 5000))
      << threadCount() << " threads, " << threadsBefore << " before";
}

TEST_F(StudioMovieExport, AnEditShorterThanTheShortestClipFailsWithoutAFile) {
  // A recording of 0.1 s: every edit of it is shorter than the shortest clip.
  const QString screen = recording(indexedRecording(0.1));
  const auto configuration = plainConfiguration(screen, kRecordingSize, 0.1);
  const QStringList before = filesIn(StudioExportFiles::temporaryFolder());
  const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.errorMessage(), QStringLiteral("Choose a longer trim range."));
  EXPECT_EQ(filesIn(StudioExportFiles::temporaryFolder()), before);
}

TEST_F(StudioMovieExport, ARecordingWithoutPicturesHasNoVideoTrack) {
  testmovie::Recipe sound;
  sound.video = false;
  sound.seconds = 2;
  const QString screen = writtenMovie(m_folder.filePath(QStringLiteral("voice.m4a")), sound);
  const auto exported = StudioMovieExporter::run(plainConfiguration(screen, kRecordingSize, 2), {}, nullptr);
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.errorMessage(), QStringLiteral("The recording has no video track."));
}

TEST_F(StudioMovieExport, TheExportedFrameIsThePreviewedFrame) {
  // A look with everything the compositor draws around the screen: padding,
  // rounded corners, a shadow on a gradient, a zoom, a caption.
  const QString screen = recording(indexedRecording(3));
  auto configuration = plainConfiguration(screen, kRecordingSize, 3);
  configuration.style = RecordingStudioStyle();
  configuration.style.camera.isVisible = false;
  configuration.canvasSize = RecordingStudioCanvas::originalCanvasSize(QSizeF(kRecordingSize), configuration.style,
                                                                       QRectF(0, 0, 1, 1));
  ZoomCue zoom;
  zoom.start = 0.5;
  zoom.end = 2.5;
  zoom.zoom = 1.8;
  ViewportTimeline::Inputs zoomInputs;
  zoomInputs.cues = {zoom};
  zoomInputs.clipTimeline = &configuration.clipTimeline;
  configuration.viewportTimeline = ViewportTimeline::build(zoomInputs);
  configuration.subtitleTimeline = SubtitleTimeline({RecordingSubtitleCue{QUuid::createUuid(), 0, 3, QStringLiteral("Hello there")}});
  const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  const QList<QImage> pictures = movietest::decodePictures(exported->toLocalFile());
  ASSERT_EQ(pictures.size(), 90);

  // The preview: the same compositor at the same size, fed the decoded picture of that time.
  auto source = EditedSource::open(screen, configuration.clipTimeline.normalized(3).editedSegments(),
                                   MovieReader::Streams::video);
  ASSERT_TRUE(source);
  StudioFrameCompositor preview(configuration, pictures[0].size(), RecordingExportTiming{30, false}, false);
  for (const int index : {0, 30, 45, 89}) {
    const double t = index / 30.0;
    StudioFrameCompositor::Frame frame;
    frame.screen = (*source)->videoFrame(MovieMicros(std::llround(t * 1e6)))->image;
    frame.editorTime = t;
    frame.sourceTime = t;
    const QImage composed = preview.compose(frame);
    EXPECT_GT(psnr(composed, pictures[index]), 30.0) << "frame " << index;
  }
  QFile::remove(exported->toLocalFile());
}

// --- Recordings as the recorder makes them --------------------------------

// An area of 1020 × 480: moving for a second, still until 3 s (a frame a
// second), then moving; flashes with a tone on both tracks at 1.7 s and 3.6 s.
recordedmovie::Recipe areaRecipe() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(1020, 480);
  recipe.seconds = 5;
  recipe.moving = {{0, 1}, {3, 5}};
  recipe.flashes = {1.7, 3.6};
  return recipe;
}

const recordedmovie::Recorded &areaRecording() {
  return recordedmovie::shared(QStringLiteral("export-area.mov"), areaRecipe());
}

// The head trimmed to 0.99 s, 2.5 ... 3 s cut, the rest at twice the speed.
RecordingClipTimeline trimCutAndFast() {
  RecordingClipTimeline timeline;
  timeline.segments = {{QUuid::createUuid(), 0.99, 2.5, 1}, {QUuid::createUuid(), 3.0, 5.0, 2}};
  return timeline;
}

// The first output time at which the flash colour shows, from `from` on.
double firstFlash(const QList<QImage> &pictures, double fps, double from) {
  for (int i = int(from * fps); i < pictures.size(); ++i) {
    const QColor centre = movietest::centreColour(pictures[i]);
    if (centre.red() > 200 && centre.green() < 60 && centre.blue() > 200) return i / fps;
  }
  return -1;
}

TEST_F(StudioMovieExport, AnEditedRecordingShowsEveryFrameDueAndBothTracksInStepWithTheirFlashes) {
  const auto &recorded = areaRecording();
  auto configuration = plainConfiguration(recorded.path, QSize(1020, 480), 5);
  configuration.clipTimeline = trimCutAndFast();
  configuration.exportSettings.frameRate = VideoExportFrameRate::fps60;
  const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  const QString movie = exported->toLocalFile();

  const QList<QImage> pictures = movietest::decodePictures(movie);
  ASSERT_EQ(pictures.size(), 151);
  int wrong = 0;
  for (int i = 0; i < pictures.size() && wrong < 5; ++i) {
    const auto location = configuration.clipTimeline.location(i / 60.0);
    ASSERT_TRUE(location);
    const int due = recorded.frameShownAt(location->sourceTime + 1e-6);
    const int shown = recordedmovie::frameIndex(pictures[i]);
    if (shown != due) {
      ++wrong;
      ADD_FAILURE() << "output frame " << i << " shows recorded frame " << shown << ", due " << due;
    }
  }

  // Both tones sound within a frame of the flash they were recorded with.
  const auto sound = movietest::decodeSound(movie);
  ASSERT_FALSE(sound.samples.empty());
  const auto recipe = areaRecipe();
  const double flashes[] = {firstFlash(pictures, 60, 0), firstFlash(pictures, 60, 1.0)};
  EXPECT_NEAR(flashes[0], 0.71, 1 / 60.0 + 1e-6);
  EXPECT_NEAR(flashes[1], 1.81, 1 / 60.0 + 1e-6);
  for (const double hz : {recipe.systemToneHz, recipe.microphoneToneHz}) {
    EXPECT_NEAR(recordedmovie::toneOnset(sound.samples, 1, 48000, sound.start, hz), flashes[0], 1 / 60.0) << hz << " Hz";
    EXPECT_NEAR(recordedmovie::toneOnset(sound.samples, 1, 48000, sound.start, hz, 1.0), flashes[1], 1 / 60.0)
        << hz << " Hz";
  }
  QFile::remove(movie);
}

// A screen movie that cannot be read to its end exported its last picture
// frozen and said it had succeeded.
// The one statistics line of each export, cancelled or not.
QList<QRegularExpressionMatch> statisticsLines(const testsupport::LogCapture &log) {
  static const QRegularExpression line(QStringLiteral(
      R"(^\[Glimmora\] Export frames=(\d+) fps=(\d+\.\d{6}) motionBlur=(true|false) Metal blur frames=(\d+) reusedScreenFrames=(\d+) )"
      R"(reusedComposedFrames=(\d+) renderSeconds=(\d+\.\d{6}) metalSeconds=(\d+\.\d{6}) cutoutWaitSeconds=(\d+\.\d{6}) )"
      R"(decodeSeconds=(\d+\.\d{6}) cameraSeconds=(\d+\.\d{6}) writerWaitSeconds=(\d+\.\d{6})$)"));
  QList<QRegularExpressionMatch> found;
  for (const auto &message : log.messages()) {
    if (message.category != QLatin1String("glimmora.studio.export") || !message.text.contains(QLatin1String("Export frames=")))
      continue;
    const auto match = line.match(message.text);
    EXPECT_TRUE(match.hasMatch()) << message.text.toStdString();
    found.push_back(match);
  }
  return found;
}

TEST_F(StudioMovieExport, TheStatisticsLineCountsTheFramesAndTheStillStretchReusesItsComposedFrame) {
  const auto &recorded = areaRecording();
  auto configuration = plainConfiguration(recorded.path, QSize(1020, 480), 5);
  configuration.exportSettings.motionBlurEnabled = true;
  testsupport::LogCapture log;
  const auto exported = StudioMovieExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  const auto lines = statisticsLines(log);
  ASSERT_EQ(lines.size(), 1);
  const QRegularExpressionMatch &line = lines.front();
  EXPECT_EQ(line.captured(1), QStringLiteral("150"));
  EXPECT_EQ(line.captured(2), QStringLiteral("30.000000"));
  EXPECT_EQ(line.captured(3), QStringLiteral("true"));
  // Two seconds of still screen, at one recorded frame a second: most of their 60 output frames repeat one before.
  EXPECT_GE(line.captured(6).toInt(), 40) << line.captured(0).toStdString();
  EXPECT_GT(line.captured(7).toDouble(), 0);
  EXPECT_GT(line.captured(10).toDouble(), 0);
  // Every frame, the reused ones too, is the recorded frame of its time.
  const QList<QImage> pictures = movietest::decodePictures(exported->toLocalFile());
  ASSERT_EQ(pictures.size(), 150);
  for (int i = 0; i < pictures.size(); ++i)
    ASSERT_EQ(recordedmovie::frameIndex(pictures[i]), recorded.frameShownAt(i / 30.0 + 1e-6)) << "frame " << i;
  QFile::remove(exported->toLocalFile());

  // Cancelled before its first frame, it still writes the line.
  auto cancel = std::make_shared<RecordingStudioExporter::CancelFlag>();
  cancel->cancel();
  testsupport::LogCapture cancelledLog;
  const auto cancelled = StudioMovieExporter::run(configuration, {}, cancel);
  ASSERT_FALSE(cancelled);
  const auto cancelledLines = statisticsLines(cancelledLog);
  ASSERT_EQ(cancelledLines.size(), 1);
  EXPECT_EQ(cancelledLines.front().captured(1), QStringLiteral("0"));
}

TEST_F(StudioMovieExport, AMovieThatCannotBeReadToItsEndFailsWithTheReadersMessageAndLeavesNoFile) {
  const QString cut = m_folder.filePath(QStringLiteral("cut-short.mov"));
  const QByteArray whole = testsupport::readFile(areaRecording().path);
  const QByteArray shortened = movietest::cutInsideAFragmentsPictures(whole);
  ASSERT_LT(shortened.size(), whole.size());
  testsupport::writeFile(cut, shortened);
  const QStringList before = filesIn(StudioExportFiles::temporaryFolder());
  const auto exported = StudioMovieExporter::run(plainConfiguration(cut, QSize(1020, 480), 5), {}, nullptr);
  ASSERT_FALSE(exported) << "exported " << exported->toLocalFile().toStdString();
  EXPECT_FALSE(exported.errorMessage().isEmpty());
  EXPECT_FALSE(RecordingStudioExporter::isCancellation(exported.error()));
  EXPECT_EQ(filesIn(StudioExportFiles::temporaryFolder()), before);
}

}  // namespace
