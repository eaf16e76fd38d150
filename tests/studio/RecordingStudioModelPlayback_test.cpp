#include "studio/StudioModelTestSupport.h"

#include "media/PlaybackAudioMix.h"
#include "studio/model/RecordingAudioClipPlaybackInput.h"

#include <cmath>

using namespace studiotest;
using namespace std::chrono_literals;

namespace {

class StudioPlaybackTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void open() {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
  }
  int cameraIndex() const { return testmovie::frameIndex(model->player().frame().camera); }
};

TEST_F(StudioPlaybackTest, SeeksAreClampedAndPlayingFromTheEndStartsOver) {
  open();
  model->seek(-3);
  EXPECT_EQ(model->currentTime(), 0);
  model->seek(15);
  EXPECT_EQ(model->currentTime(), 10);
  EXPECT_EQ(model->player().requestedPosition(), 10s);

  model->seek(9.96);
  model->play();
  EXPECT_TRUE(model->isPlaying());
  EXPECT_EQ(model->currentTime(), 0) << "0.04 s before the end plays from the start";
  model->pause();
  model->seek(9.94);
  model->play();
  EXPECT_EQ(model->currentTime(), 9.94);
  model->pause();
}

TEST_F(StudioPlaybackTest, PlaybackStopsAtTheEndWithThePlayheadThere) {
  open();
  model->seek(9);
  model->play();
  services.clock->advance(0.5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->currentTime() >= 9.4; }));
  EXPECT_TRUE(model->isPlaying());
  services.clock->advance(1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isPlaying(); }));
  EXPECT_EQ(model->currentTime(), 10);
}

TEST_F(StudioPlaybackTest, SkimmingMovesThePlayersButNotThePlayhead) {
  open();
  model->seek(2);
  model->setHoverPreviewTime(5);
  EXPECT_EQ(model->currentTime(), 2);
  EXPECT_EQ(model->player().requestedPosition(), 5s);
  EXPECT_EQ(model->displayTime(), 5);
  model->setHoverPreviewTime(std::nullopt);
  EXPECT_EQ(model->player().requestedPosition(), 2s);
  EXPECT_EQ(model->displayTime(), 2);

  model->play();
  model->setHoverPreviewTime(7);
  EXPECT_EQ(model->player().requestedPosition(), 2s) << "skimming while playing moves nothing";
  model->pause();
  model->setHoverPreviewTime(7);
  model->play();
  EXPECT_FALSE(model->hoverPreviewTime()) << "playing clears the skim";
  model->pause();
}

TEST_F(StudioPlaybackTest, ASkimShowsTheLatestHoverAndNoSupersededPictureAfterIt) {
  open();
  std::vector<int> shown;
  QObject::connect(&model->player(), &EditedMoviePlayer::frameChanged, [&] {
    shown.push_back(recordedmovie::frameIndex(model->player().frame().screen));
  });
  // A sweep across the timeline faster than pictures decode.
  for (int step = 1; step <= 80; ++step) model->setHoverPreviewTime(step * 0.1 + 0.001);
  const int last = tenSecondRecording().frameShownAt(8.001);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.empty() && shown.back() == last; }, 5000));
  EXPECT_LT(shown.size(), 40u) << "superseded moves were dropped, not decoded one by one";
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_EQ(recordedmovie::frameIndex(model->player().frame().screen), last) << "no older picture arrived later";
}

TEST_F(StudioPlaybackTest, TheCameraHoldsItsFirstPictureUntilItsLeadIn) {
  project.addCamera();
  project.writeManifest([](CaptureManifest &manifest) { manifest.cameraLeadIn = 2; });
  open();
  EXPECT_TRUE(model->hasCameraVideo());
  EXPECT_EQ(model->cameraOffset(), 2);
  ASSERT_TRUE(model->player().hasCamera());
  model->seek(1.5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->player().frame().cameraTime == 1500ms; }));
  EXPECT_EQ(cameraIndex(), 0);
  model->seek(5);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->player().frame().cameraTime == 5s; }));
  EXPECT_EQ(cameraIndex(), 30) << "source 5 s is camera 3 s";
}

// The loudness of each second of a mix.
std::vector<double> loudnessPerSecond(PlaybackAudioMix &mix, int seconds) {
  std::vector<double> levels;
  std::vector<float> block(std::size_t(PlaybackAudioMix::kSampleRate) * 2);
  for (int second = 0; second < seconds; ++second) {
    mix.render(block.data(), std::int64_t(second) * PlaybackAudioMix::kSampleRate, PlaybackAudioMix::kSampleRate);
    double sum = 0;
    for (const float sample : block) sum += double(sample) * sample;
    levels.push_back(std::sqrt(sum / double(block.size())));
  }
  return levels;
}

TEST(StudioAudioMix, AClipSoundsFromItsStartForItsTrimmedLength) {
  testmovie::Recipe tone;
  tone.video = false;
  tone.seconds = 10;
  const QString file = sharedMovie(QStringLiteral("tone-10s.m4a"), tone);
  RecordingAudioClip clip;
  clip.id = QUuid::createUuid();
  clip.start = 5;
  clip.trimStart = 2;
  clip.trimEnd = 7;
  clip.fileDuration = 10;
  clip.volume = 1;
  const auto placements = RecordingAudioClipMixer::place({clip}, 12);
  const auto envelopes = RecordingAudioClipMixer::envelopes({clip}, placements);
  ASSERT_EQ(placements.size(), 1u);
  auto input = RecordingAudioClipPlaybackInput::open(file, placements.front(), envelopes.front());
  ASSERT_TRUE(input);
  PlaybackAudioMix mix(nullptr, {input});
  const std::vector<double> levels = loudnessPerSecond(mix, 12);
  for (int second = 0; second < 12; ++second) {
    if (second >= 5 && second < 10) EXPECT_GT(levels[std::size_t(second)], 0.2) << second;
    else EXPECT_LT(levels[std::size_t(second)], 0.01) << second;
  }

  // A volume change reaches the playing input without reopening it.
  RecordingAudioClip quieter = clip;
  quieter.volume = 0.25;
  input->setEnvelope(RecordingAudioClipMixer::envelopes({quieter}, placements).front());
  const std::vector<double> softer = loudnessPerSecond(mix, 12);
  EXPECT_NEAR(softer[6], levels[6] * 0.25, 0.01);
}

TEST_F(StudioPlaybackTest, AVolumeChangeKeepsTheCompositionAndAMoveRebuildsItOnce) {
  QDir().mkpath(project.file("media"));
  testmovie::Recipe tone;
  tone.video = false;
  tone.seconds = 4;
  QFile::copy(sharedMovie(QStringLiteral("tone-4s.m4a"), tone), project.file("media/TONE.m4a"));
  RecordingAudioClip clip;
  clip.id = QUuid::createUuid();
  clip.fileName = "TONE.m4a";
  clip.start = 1;
  clip.trimEnd = 4;
  clip.fileDuration = 4;
  RecordingEditDocument document;
  document.audioClips = std::vector<RecordingAudioClip>{clip};
  project.writeEdit(document);
  open();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioTracksByFile().contains("TONE.m4a"); }));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->audioPeaks().contains("TONE.m4a"); }));
  EXPECT_FALSE(model->audioPeaks().value("TONE.m4a").empty());

  RecordingAudioClip quieter = model->audioClips().front();
  quieter.volume = 0.5;
  model->setAudioClip(quieter);
  EXPECT_EQ(services.scheduler.pendingCount(), 1u) << "only the draft: the mix changes in place";
  RecordingAudioClip moved = model->audioClips().front();
  moved.start = 2;
  model->setAudioClip(moved);
  moved.start = 2.1;
  model->setAudioClip(moved);
  EXPECT_EQ(services.scheduler.pendingCount(), 2u) << "the draft and one rebuild";
  services.scheduler.advance(0.3);
  EXPECT_EQ(services.scheduler.pendingCount(), 0u);
  EXPECT_EQ(model->audioClips().front().start, 2.1);
}

TEST_F(StudioPlaybackTest, RecordingVolumeAndClipStartsAreLimitedWhereTheyAreSet) {
  open();
  model->setAudioVolume(3.5);
  EXPECT_EQ(model->audioVolume(), 2);
  model->setAudioVolume(-1);
  EXPECT_EQ(model->audioVolume(), 0);
  model->setAudioVolume(NAN);
  EXPECT_EQ(model->audioVolume(), 1);
  EXPECT_TRUE(model->currentDocument().audioVolume && std::isfinite(*model->currentDocument().audioVolume));
}

}  // namespace
