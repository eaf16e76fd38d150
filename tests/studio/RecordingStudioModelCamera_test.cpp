// The camera of an opened project: the person matte kept ready for cut-out
// layouts and the touch-up on the camera's playback.
#include "studio/StudioModelTestSupport.h"

#include "media/EditedMoviePlayer.h"
#include "studio/model/StudioCameraBeautyPreviewSource.h"

using namespace studiotest;

namespace {

class StudioCameraTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;

  std::unique_ptr<RecordingStudioModel> open() {
    project.addCamera();
    auto model = openedModel(services, project.url());
    EXPECT_TRUE(model->isLoaded()) << model->loadError().value_or(QString()).toStdString();
    EXPECT_TRUE(model->hasCameraVideo());
    return model;
  }

  static void setCutout(RecordingStudioModel &model, bool cutout) {
    RecordingStudioStyle look = model.style();
    look.camera.layout.kind = cutout ? RecordingCameraLayout::Kind::cutout : RecordingCameraLayout::Kind::pictureInPicture;
    model.setStyle(look);
  }
};

// --- Matte ------------------------------------------------------------------------------

TEST_F(StudioCameraTest, ACutOutStartsOneMatteGenerationThatAnExportInterrupts) {
  auto model = open();
  EXPECT_TRUE(services.cameraMatte.generated.isEmpty()) << "picture in picture needs no matte";
  setCutout(*model, true);
  ASSERT_EQ(services.cameraMatte.generated.size(), 1);
  EXPECT_EQ(services.cameraMatte.generated.first(), project.session().cameraURL());
  EXPECT_TRUE(model->isPreparingCameraMatte());

  // Back to picture in picture: the running generation goes on.
  setCutout(*model, false);
  setCutout(*model, true);
  EXPECT_EQ(services.cameraMatte.generated.size(), 1) << "one generation at a time";
  const auto first = services.cameraMatte.promise;
  EXPECT_FALSE(first->isCanceled());

  // An export cancels it; its end starts it again while the matte is incomplete.
  model->exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 1u);
  EXPECT_TRUE(first->isCanceled());
  EXPECT_FALSE(model->isPreparingCameraMatte());
  services.exporter.runs.back().finish(Failure(QStringLiteral("disk full")));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return model->exportState().kind == RecordingStudioExportState::Kind::failed; }));
  EXPECT_EQ(services.cameraMatte.generated.size(), 2);
  EXPECT_TRUE(model->isPreparingCameraMatte());

  // A finished generation clears the task.
  services.cameraMatte.promise->finish();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isPreparingCameraMatte(); }));
  model->teardown();
}

TEST_F(StudioCameraTest, NoMatteIsMadeForAHiddenCameraOrOneAlreadyComplete) {
  auto model = open();
  RecordingStudioStyle look = model->style();
  look.camera.isVisible = false;
  look.camera.layout.kind = RecordingCameraLayout::Kind::cutout;
  model->setStyle(look);
  EXPECT_TRUE(services.cameraMatte.generated.isEmpty());

  services.cameraMatte.complete = true;
  look.camera.isVisible = true;
  model->setStyle(look);
  EXPECT_TRUE(services.cameraMatte.generated.isEmpty());
  model->teardown();
}

// --- Touch-up ---------------------------------------------------------------------------------

struct BeautyCase {
  double faceLight;
  double skinSmoothing;
  bool filtered;
};

class CameraTouchUps : public StudioCameraTest, public testing::WithParamInterface<BeautyCase> {};

TEST_P(CameraTouchUps, FilterTheCameraOnlyAboveTheThreshold) {
  auto model = open();
  EXPECT_FALSE(model->player().hasCameraFilter());
  RecordingStudioStyle look = model->style();
  look.camera.beauty = {GetParam().faceLight, GetParam().skinSmoothing};
  model->setStyle(look);
  EXPECT_EQ(model->player().hasCameraFilter(), GetParam().filtered);
  EXPECT_EQ(model->cameraBeautyPreview().beauty(), look.camera.beauty);

  look.camera.beauty = {};
  model->setStyle(look);
  EXPECT_FALSE(model->player().hasCameraFilter()) << "switched off, the filter goes";
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTouchUps,
                         testing::Values(BeautyCase{0.004, 0, false}, BeautyCase{0.2, 0, true}, BeautyCase{0, 0.3, true},
                                         BeautyCase{0.004, 0.004, false}));

TEST_F(StudioCameraTest, ATouchUpWhilePlayingChangesTheValuesButSchedulesNoRedraw) {
  auto model = open();
  model->play();
  ASSERT_TRUE(model->isPlaying());
  services.scheduler.advance(1);
  const std::size_t idlePlaying = services.scheduler.pendingCount();
  RecordingStudioStyle look = model->style();
  look.camera.beauty.faceLight = 0.5;
  model->setStyle(look);
  EXPECT_EQ(model->cameraBeautyPreview().beauty().faceLight, 0.5);
  EXPECT_TRUE(model->player().hasCameraFilter());
  EXPECT_EQ(services.scheduler.pendingCount(), idlePlaying + 1) << "only the draft save";
  model->pause();
  services.scheduler.advance(1);

  // Paused, a change asks for one redraw however many changes come.
  const std::size_t idlePaused = services.scheduler.pendingCount();
  look.camera.beauty.faceLight = 0.6;
  model->setStyle(look);
  EXPECT_EQ(services.scheduler.pendingCount(), idlePaused + 2) << "the redraw beside the draft save";
  look.camera.beauty.faceLight = 0.7;
  model->setStyle(look);
  EXPECT_EQ(services.scheduler.pendingCount(), idlePaused + 2) << "the draft save is rescheduled, the redraw still pending";
  model->teardown();
}

TEST(StudioCameraTouchUp, LiftsDarkTonesAndSoftensDetail) {
  QImage checker(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) checker.setPixel(x, y, (x + y) % 2 ? qRgb(40, 40, 40) : qRgb(200, 200, 200));
  const auto spread = [](const QImage &image) {
    return qRed(image.pixel(1, 0)) - qRed(image.pixel(0, 0));
  };

  const QImage same = StudioCameraBeautyPreviewSource::touchedUp(checker, {0.004, 0.004});
  EXPECT_EQ(same, checker) << "below the threshold nothing changes";

  const QImage lit = StudioCameraBeautyPreviewSource::touchedUp(checker, {1, 0});
  EXPECT_GT(qRed(lit.pixel(1, 0)), 40) << "dark tones lifted";
  EXPECT_LT(qRed(lit.pixel(0, 0)) - 200, qRed(lit.pixel(1, 0)) - 40) << "light tones lifted less";

  const QImage smooth = StudioCameraBeautyPreviewSource::touchedUp(checker, {0, 1});
  EXPECT_LT(std::abs(spread(smooth)), std::abs(spread(checker))) << "detail softened";
}

}  // namespace
