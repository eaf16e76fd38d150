// The player after an edit: the edit's item opens on the loading pool while
// the item on show plays on, a burst of edits ends with the newest one's item,
// and an export started right after an edit waits for the edit's motion and
// zooms, which build there too.
#include "studio/StudioModelTestSupport.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

using namespace studiotest;
using namespace std::chrono_literals;

namespace {

MovieMicros micros(double seconds) { return MovieMicros(std::llround(seconds * 1e6)); }

void splitAndDelete(RecordingStudioModel &model, double at, int deleted) {
  model.splitClip(at);
  model.selectClip(model.clipTimeline().segments.at(std::size_t(deleted)).id);
  model.deleteSelectedClip();
}

void trimStartTo(RecordingStudioModel &model, double sourceStart) {
  RecordingClipSegment clip = model.clipTimeline().segments.front();
  clip.sourceStart = sourceStart;
  model.trimClip(clip);
}

class StudioPlayerItemTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioModel> model;

  void SetUp() override {
    model = openedModel(services, project.url());
    ASSERT_TRUE(model->isLoaded());
    ASSERT_TRUE(model->isPlayerCurrent());
  }

  // The recorded frame the player shows at an editor time; -1 when it shows none.
  int recordedFrameShownAt(double editorTime) {
    model->seek(editorTime);
    if (!testsupport::waitUntil([&] { return model->player().frame().screenTime == micros(editorTime); }, 5000))
      return -1;
    return recordedmovie::frameIndex(model->player().frame().screen);
  }

};

struct EditCase {
  const char *name;
  std::function<void(RecordingStudioModel &)> edit;
  double duration;
  // An editor time inside a moving stretch of the recording, and the source time it shows.
  double editorTime;
  double sourceTime;
};

void PrintTo(const EditCase &edit, std::ostream *out) { *out << edit.name; }

class PlayerAfterEdit : public StudioPlayerItemTest, public testing::WithParamInterface<EditCase> {};

TEST_P(PlayerAfterEdit, PlaysTheEditedTimeline) {
  GetParam().edit(*model);
  ASSERT_DOUBLE_EQ(model->duration(), GetParam().duration);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isPlayerCurrent(); }, 10000));
  EXPECT_FALSE(model->loadError());
  EXPECT_EQ(model->player().duration(), micros(GetParam().duration));
  EXPECT_EQ(recordedFrameShownAt(GetParam().editorTime), tenSecondRecording().frameShownAt(GetParam().sourceTime));
}

const EditCase kEdits[] = {
    {"firstSecondDeleted", [](RecordingStudioModel &m) { splitAndDelete(m, 1, 0); }, 9, 1.2, 2.2},
    {"middleCutOut",
     [](RecordingStudioModel &m) {
       m.splitClip(2);
       splitAndDelete(m, 8, 1);
     },
     4, 2.25, 8.25},
    {"startTrimmed", [](RecordingStudioModel &m) { trimStartTo(m, 1); }, 9, 1.2, 2.2},
    {"deleteUndone",
     [](RecordingStudioModel &m) {
       splitAndDelete(m, 1, 0);
       m.undo();
     },
     10, 2.2, 2.2},
    {"undoRedone",
     [](RecordingStudioModel &m) {
       trimStartTo(m, 1);
       m.undo();
       m.redo();
     },
     9, 1.2, 2.2},
};

INSTANTIATE_TEST_SUITE_P(Edits, PlayerAfterEdit, testing::ValuesIn(kEdits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StudioPlayerItemTest, ABurstOfEditsEndsWithTheNewestAndTheOldItemShowsMeanwhile) {
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  QSignalSpy items(model.get(), &RecordingStudioModel::playerItemChanged);
  for (const double start : {1.0, 2.0, 0.5}) trimStartTo(*model, start);
  EXPECT_DOUBLE_EQ(model->duration(), 9.5);
  turnEventLoop(10);
  EXPECT_FALSE(model->isPlayerCurrent());
  EXPECT_TRUE(model->player().hasItem());
  EXPECT_EQ(model->player().duration(), 10s) << "the item on show stays until the edit's item opens";

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isPlayerCurrent(); }, 10000));
  turnEventLoop(20);
  EXPECT_EQ(items.size(), 1) << "the items of the older edits never played";
  EXPECT_EQ(model->player().duration(), 9500ms);
  EXPECT_EQ(recordedFrameShownAt(1.7), tenSecondRecording().frameShownAt(2.2));
}

TEST_F(StudioPlayerItemTest, TheTimeKeptIsTheOneWhenTheEditsItemStarts) {
  model->seek(2);
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  model->splitClip(4);
  EXPECT_EQ(model->currentTime(), 4) << "the playhead moves with the edit";
  model->seek(7);
  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isPlayerCurrent(); }, 10000));
  EXPECT_EQ(model->currentTime(), 7) << "not back to where the edit left it";
  EXPECT_EQ(model->player().requestedPosition(), 7s);
  EXPECT_EQ(recordedFrameShownAt(8.25), tenSecondRecording().frameShownAt(8.25));
}

TEST_F(StudioPlayerItemTest, PlaybackStartedMeanwhileGoesOnInTheEditsItemWithoutGoingBack) {
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  model->seek(1);
  model->splitClip(1.5);
  model->play();
  services.clock->advance(2);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->currentTime() >= 3; }, 5000)) << "the old item plays on";
  const double before = model->currentTime();
  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isPlayerCurrent(); }, 10000));
  EXPECT_TRUE(model->isPlaying());
  EXPECT_TRUE(model->player().isPlaying()) << "the edit's item took over the playing";
  EXPECT_GE(model->currentTime(), before);
  EXPECT_GE(double(model->player().position().count()) / 1e6, before);
  model->pause();
}

// Inside the recording, where the card's padding shows in every sample.
constexpr double kPaddedAt = 2.5;

void widenPadding(RecordingStudioModel &model) {
  RecordingStudioStyle look = model.style();
  look.padding += 0.1;
  model.setStyle(look);
}

TEST_F(StudioPlayerItemTest, AnExportRightAfterAnEditWaitsForItsMotionOffTheGuiThread) {
  const auto before = model->motionTimeline().sample(kPaddedAt);
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  widenPadding(*model);
  model->exportMovie();
  EXPECT_TRUE(model->exportState().isExporting());
  turnEventLoop(10);
  EXPECT_TRUE(services.exporter.runs.empty()) << "the render waits for the motion";
  EXPECT_FALSE(model->isMotionTimelineCurrent()) << "the GUI thread left the build to the pool";

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.exporter.runs.size() == 1; }, 10000));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isMotionTimelineCurrent(); }, 10000));
  const auto exported = services.exporter.configurations.front().motionTimeline.sample(kPaddedAt);
  EXPECT_NE(exported, before);
  EXPECT_EQ(exported, model->motionTimeline().sample(kPaddedAt)) << "the export took the edit's motion";
  services.exporter.runs.front().finish(Failure(QStringLiteral("stopped")));
}

TEST_F(StudioPlayerItemTest, AnExportCancelledWhileItWaitsForTheMotionNeverRenders) {
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  widenPadding(*model);
  model->exportMovie();
  model->cancelExport();
  EXPECT_FALSE(model->exportState().isExporting());
  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isMotionTimelineCurrent(); }, 10000));
  turnEventLoop(20);
  EXPECT_TRUE(services.exporter.runs.empty());
  EXPECT_FALSE(model->exportState().isExporting());

  model->exportMovie();
  EXPECT_EQ(services.exporter.runs.size(), 1u) << "with its motion built, the next export starts at once";
  services.exporter.runs.front().finish(Failure(QStringLiteral("stopped")));
}

TEST_F(StudioPlayerItemTest, AClipEditsZoomsBuildOnThePoolAndAnExportMadeMeanwhileTakesThem) {
  model->addZoomCue(4, 6.5);
  ASSERT_TRUE(model->isViewportTimelineCurrent());
  ASSERT_DOUBLE_EQ(model->viewportTimeline().duration(), 10);
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  trimStartTo(*model, 1);
  trimStartTo(*model, 2);
  EXPECT_FALSE(model->isViewportTimelineCurrent());
  EXPECT_DOUBLE_EQ(model->viewportTimeline().duration(), 10) << "the zooms stand as they were meanwhile";
  model->exportMovie();
  turnEventLoop(10);
  EXPECT_TRUE(services.exporter.runs.empty()) << "the render waits for the edit's zooms";

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.exporter.runs.size() == 1; }, 10000));
  EXPECT_TRUE(model->isViewportTimelineCurrent());
  EXPECT_DOUBLE_EQ(model->viewportTimeline().duration(), 8);
  const ViewportTimeline &exported = services.exporter.configurations.front().viewportTimeline;
  EXPECT_DOUBLE_EQ(exported.duration(), 8) << "the export took the newest edit's zooms";
  // The cue at source 4 ... 6.5 now starts 2 s into the edit.
  EXPECT_EQ(exported.frame(3).magnification, model->viewportTimeline().frame(3).magnification);
  EXPECT_GT(exported.frame(3).magnification, 1);
  services.exporter.runs.front().finish(Failure(QStringLiteral("stopped")));
}

TEST_F(StudioPlayerItemTest, AZoomAddedWhileAnExportWaitsForAClipEditsZoomsStartsItWithThatZoom) {
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  trimStartTo(*model, 1);
  model->exportMovie();
  // Built here, the zooms are the newest: the one building on the pool is dropped when it arrives.
  model->addZoomCue(4, 6.5);
  EXPECT_TRUE(model->areClipTimelinesCurrent());
  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.exporter.runs.size() == 1; }, 10000))
      << "the waiting export started with the zooms built here";
  const ViewportTimeline &exported = services.exporter.configurations.front().viewportTimeline;
  EXPECT_DOUBLE_EQ(exported.duration(), 9);
  EXPECT_GT(exported.frame(5).magnification, 1) << "with the zoom added meanwhile";
  services.exporter.runs.front().finish(Failure(QStringLiteral("stopped")));
}

TEST(StudioClipTimelines, AClipEditsPointerBuildsOnThePoolAndAnExportMadeMeanwhileTakesIt) {
  Services services;
  ProjectFolder project;
  // As the recorder leaves it: the Studio draws the pointer, moving left to right over the recording.
  project.writeManifest([](CaptureManifest &manifest) { manifest.pointerSynthesized = true; });
  PointerCaptureFile capture;
  for (int i = 0; i <= 100; ++i) {
    PointerTravelSample sample;
    sample.time = i * 0.1;
    sample.x = 0.05 + 0.009 * i;
    sample.y = 0.5;
    capture.travel.push_back(sample);
  }
  project.writeInput(capture);
  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  const auto before = model->pointerTimeline().frame(1);
  ASSERT_TRUE(before);
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  trimStartTo(*model, 3);
  EXPECT_FALSE(model->areClipTimelinesCurrent());
  EXPECT_EQ(model->pointerTimeline().frame(1), before) << "the pointer stands as it was meanwhile";
  model->exportMovie();
  turnEventLoop(10);
  EXPECT_TRUE(services.exporter.runs.empty()) << "the render waits for the edit's pointer";

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.exporter.runs.size() == 1; }, 10000));
  EXPECT_TRUE(model->areClipTimelinesCurrent());
  const auto after = model->pointerTimeline().frame(1);
  ASSERT_TRUE(after);
  EXPECT_GT(after->location.x(), before->location.x()) << "editor 1 s is now source 4 s, further right";
  const auto &exported = services.exporter.configurations.front().pointerTimeline;
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported->frame(1), after) << "the export took the edit's pointer";
  services.exporter.runs.front().finish(Failure(QStringLiteral("stopped")));
  model->teardown();
}

}  // namespace
