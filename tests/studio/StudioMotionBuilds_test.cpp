// The motion timeline built on the loading pool after an edit; the preview
// composing its frames there and following a run of edits (a drag) before it ends.
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/StudioModelTestSupport.h"

#include <QSignalSpy>

using namespace studiotest;

namespace {

// Inside the recording, where the card's padding shows in every sample.
constexpr double kAt = 2.5;

void setLook(RecordingStudioModel &model, double padding, std::optional<QColor> background = std::nullopt) {
  RecordingStudioStyle look = model.style();
  look.padding = padding;
  if (background) look.background = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::custom(*background));
  model.setStyle(look);
}

class StudioMotionBuildTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;

  // An opened model whose motion timeline is the one of its edit.
  std::unique_ptr<RecordingStudioModel> open() {
    auto model = openedModel(services, project.url());
    EXPECT_TRUE(model->isLoaded());
    EXPECT_TRUE(model->isMotionTimelineCurrent());
    return model;
  }
};

TEST_F(StudioMotionBuildTest, AnEditsTimelineIsBuiltOnThePoolAndThenReachesThePreview) {
  auto model = open();
  const auto before = model->motionTimeline().sample(kAt);
  ASSERT_TRUE(before);
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  QSignalSpy motion(model.get(), &RecordingStudioModel::motionTimelineChanged);

  setLook(*model, model->style().padding + 0.1);
  EXPECT_EQ(motion.size(), 1) << "the edit announces the motion it moved";
  turnEventLoop(20);
  EXPECT_FALSE(model->isMotionTimelineCurrent()) << "the GUI thread left the build to the held pool";
  EXPECT_EQ(model->motionTimeline().sample(kAt), before) << "the newest finished timeline stands meanwhile";

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return motion.size() == 2; }, 10000)) << "its arrival is announced";
  EXPECT_TRUE(model->isMotionTimelineCurrent());
  const auto after = model->motionTimeline().sample(kAt);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, model->makeExportConfiguration().motionTimeline.sample(kAt)) << "the preview and the export agree";
}

TEST_F(StudioMotionBuildTest, ABuildForAnOlderEditNeverStandsForANewerOne) {
  auto model = open();
  const double padding = model->style().padding;
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));

  // What the model answers each time it announces its motion; at the older
  // edit's arrival, also the export configuration made then.
  struct Seen {
    bool current;
    std::optional<RecordingStudioMotionTimeline::Sample> sample;
  };
  std::vector<Seen> seen;
  std::optional<RecordingStudioMotionTimeline::Sample> exportedAtOlderArrival;
  QObject::connect(model.get(), &RecordingStudioModel::motionTimelineChanged, model.get(), [&] {
    seen.push_back({model->isMotionTimelineCurrent(), model->motionTimeline().sample(kAt)});
    if (seen.size() == 3) exportedAtOlderArrival = model->makeExportConfiguration().motionTimeline.sample(kAt);
  });
  const auto original = model->motionTimeline().sample(kAt);
  setLook(*model, padding + 0.1);
  setLook(*model, padding + 0.2);
  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return seen.size() >= 4; }, 10000));
  turnEventLoop(10);

  ASSERT_EQ(seen.size(), 4u) << "two edits, then one arrival each: the older edit was built once";
  EXPECT_FALSE(seen[0].current);
  EXPECT_EQ(seen[0].sample, original);
  EXPECT_FALSE(seen[1].current);
  EXPECT_EQ(seen[1].sample, original);
  // The older edit's timeline shows while the newer one builds, never as the newer edit's own.
  EXPECT_FALSE(seen[2].current);
  EXPECT_NE(seen[2].sample, original);
  EXPECT_TRUE(seen[3].current);
  EXPECT_NE(seen[3].sample, seen[2].sample);
  EXPECT_EQ(exportedAtOlderArrival, seen[3].sample) << "an export made meanwhile takes the newest edit's motion";
  EXPECT_EQ(model->motionTimeline().sample(kAt), seen[3].sample);

  // Back to the older look: once built again, its timeline is the one it had.
  setLook(*model, padding + 0.1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->isMotionTimelineCurrent(); }, 10000));
  EXPECT_EQ(model->motionTimeline().sample(kAt), seen[2].sample);
}

// --- The preview ---------------------------------------------------------------------------------------

class StudioPreviewTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;

  // A shown window whose canvas painted its first composed frame.
  void open() {
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    window->resize(1360, 860);
    window->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->model().isLoaded(); }, 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !window->model().player().frame().screen.isNull(); }, 5000));
    ASSERT_TRUE(testsupport::waitUntil([&] {
      (void)corner();
      return composition().lastFrameWasExported();
    }, 10000));
  }

  StudioCanvasComposition &composition() const { return window->canvas()->composition(); }

  // The colour just inside the canvas's top-left corner, painted now.
  QColor corner() const {
    StudioCanvas &canvas = *window->canvas();
    const QImage image = canvas.grab().toImage();
    const QPointF inside = canvas.canvasRect().topLeft() + QPointF(4, 4);
    return image.pixelColor((inside * image.devicePixelRatio()).toPoint());
  }
};

TEST_F(StudioPreviewTest, APictureIsComposedOnThePoolWhileTheCanvasKeepsTheLastOne) {
  open();
  RecordingStudioModel &model = window->model();
  const QImage before = window->canvas()->grab().toImage();
  PoolGate gate(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.isHolding(); }, 5000));
  model.seek(6.5);
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return std::abs(double(model.player().frame().screenTime.count()) / 1e6 - 6.5) < 0.11; }, 5000));
  turnEventLoop(10);
  EXPECT_TRUE(window->canvas()->grab().toImage() == before) << "the paint leaves the composing to the held pool";
  EXPECT_FALSE(composition().lastFrameWasExported());

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    (void)corner();
    return composition().lastFrameWasExported();
  }, 10000));
  EXPECT_FALSE(window->canvas()->grab().toImage() == before) << "the picture at 6.5 s replaced the first";
}

TEST_F(StudioPreviewTest, EditsDuringADragReachThePreviewBeforeItEnds) {
  open();
  RecordingStudioModel &model = window->model();
  StudioCanvasComposition &composition = this->composition();
  const double padding = model.style().padding;
  ASSERT_GT(padding, 0.01) << "the background shows around the card";
  const QColor red(250, 20, 20), blue(20, 20, 250), green(20, 200, 20);

  // A drag edits the look on every move, the motion with it; each move paints.
  auto first = std::make_unique<PoolGate>(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return first->isHolding(); }, 5000));
  setLook(model, padding + 0.02, red);
  (void)corner();
  setLook(model, padding + 0.04, blue);
  (void)corner();
  ASSERT_TRUE(composition.isBuilding());
  // The build for the move after red is held behind a second gate.
  auto second = std::make_unique<PoolGate>(services.loading);
  first->release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return second->isHolding() && corner() == red; }, 10000))
      << "the drag's earlier move shows while its later moves are built";
  EXPECT_FALSE(composition.lastFrameWasExported()) << "it is not the newest edit's own compositor";
  EXPECT_TRUE(composition.isBuilding());

  setLook(model, padding + 0.06, green);
  turnEventLoop(10);
  EXPECT_EQ(corner(), red);
  second->release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return corner() == green && composition.lastFrameWasExported(); }, 10000))
      << "the last move's own compositor shows at the end";
}

}  // namespace
