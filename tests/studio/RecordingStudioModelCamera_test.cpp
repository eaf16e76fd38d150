// The camera of an opened project: the person matte kept ready for cut-out
// layouts and the touch-up on the camera's playback.
#include "studio/StudioModelTestSupport.h"

#include "media/EditedMoviePlayer.h"
#include "media/PlaybackPictureFilter.h"
#include "studio/export/CameraFrameFeed.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/model/StudioCameraBeautyPreviewSource.h"
#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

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
  // The render starts once the last edit's motion is built.
  ASSERT_TRUE(testsupport::waitUntil([&] { return services.exporter.runs.size() == 1u; }));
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

TEST_F(StudioCameraTest, ThePreviewedCameraPictureIsTheExportedOne) {
  auto model = open();
  RecordingStudioStyle look = model->style();
  look.camera.beauty = {0.6, 0.7};
  model->setStyle(look);
  ASSERT_TRUE(model->player().hasCameraFilter());
  // The picture of a move made after the touch-up was switched on is decoded through it.
  model->seek(1.5);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return model->player().frame().cameraTime == MovieMicros(1'500'000) && !model->player().frame().camera.isNull();
  }));
  const EditedMoviePlayer::Frame shown = model->player().frame();

  auto feed = CameraFrameFeed::open(project.session().cameraURL().toLocalFile(), 0, look.camera.beauty, studioFrameOps());
  ASSERT_TRUE(feed && *feed);
  const auto exported = (*feed)->latestFrame(double(shown.cameraTime.count()) / 1e6);
  ASSERT_TRUE(exported);
  EXPECT_EQ((*feed)->touchUpCount(), 1);
  // A picture without a face: neither the preview nor the export changes it.
  EXPECT_EQ(shown.camera.convertToFormat(QImage::Format_RGB32), exported->image.convertToFormat(QImage::Format_RGB32));
  model->teardown();
}

// Stands in for the landmark model: one face in the left half of every picture.
class OneFace final : public render::StudioFaceDetector {
public:
  std::vector<render::StudioDetectedFace> detect(const QImage &grey) override {
    render::StudioDetectedFace face;
    const double side = grey.height() * 0.4;
    face.box = QRectF(grey.width() * 0.2, grey.height() * 0.3, side, side);
    face.pointCount = 68;
    for (int p = 0; p < 68; ++p) {
      face.points[2 * p] = float(face.box.x() + (p % 10) * side / 10);
      face.points[2 * p + 1] = float(face.box.y() + (p / 10) * side / 7);
    }
    return {face};
  }
};

QImage skinTexture(QSize size) {
  QImage frame(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) frame.setPixel(x, y, (x * 7 + y * 3) % 5 ? qRgb(150, 110, 90) : qRgb(95, 70, 60));
  return frame;
}

TEST(StudioCameraTouchUp, PlaybackTouchesFacesUpAsTheExportDoes) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  auto preview = std::make_shared<StudioCameraBeautyPreviewSource>(
      [ops] { return std::make_unique<render::StudioCameraBeautyRenderer>(std::make_unique<OneFace>(), ops); });
  auto exportFilter = render::StudioCameraBeautyFrameFilter::create({0.8, 0.9}, std::make_unique<OneFace>(), ops);
  ASSERT_TRUE(exportFilter);
  const QImage frame = skinTexture({320, 180});

  preview->setBeauty({0.004, 0.005});
  EXPECT_EQ(preview->makeFilter()->apply(frame, MovieMicros(0)).cacheKey(), frame.cacheKey()) << "off: untouched";

  preview->setBeauty({0.8, 0.9});
  const std::shared_ptr<PlaybackPictureFilter> filter = preview->makeFilter();
  for (int k = 0; k < 3; ++k) {
    const QImage previewed = filter->apply(frame, MovieMicros(k * 33'333));
    const QImage exported = exportFilter->apply(frame, k * 0.033333);
    ASSERT_EQ(previewed, exported) << "picture " << k;
    // Inside the face the picture is lit and smoothed, far from it not.
    const QPoint face(int(320 * 0.3), int(180 * 0.5));
    EXPECT_GT(qGray(previewed.pixel(face)), qGray(frame.pixel(face)));
    EXPECT_EQ(previewed.pixel(310, 5), frame.pixel(310, 5));
  }
}

// Counts the searches of a detector that finds OneFace's face.
class CountedFace final : public render::StudioFaceDetector {
public:
  explicit CountedFace(int &searches) : m_searches(searches) {}
  std::vector<render::StudioDetectedFace> detect(const QImage &grey) override {
    ++m_searches;
    return OneFace().detect(grey);
  }

private:
  int &m_searches;
};

// Playback shows a camera picture on more than one display step: the picture
// asked for again gives the image it gave, without a second touch-up.
TEST(StudioCameraTouchUp, APictureShownAgainIsNotTouchedUpAgain) {
  int searches = 0;
  auto preview = std::make_shared<StudioCameraBeautyPreviewSource>([&searches] {
    return std::make_unique<render::StudioCameraBeautyRenderer>(std::make_unique<CountedFace>(searches),
                                                                render::studioRenderOps());
  });
  preview->setBeauty({0.6, 0.6});
  const std::shared_ptr<PlaybackPictureFilter> filter = preview->makeFilter();
  const QImage frame = skinTexture({320, 180});
  const QImage first = filter->apply(frame, MovieMicros(0));
  ASSERT_NE(first.cacheKey(), frame.cacheKey()) << "the face is touched up";
  ASSERT_EQ(searches, 1);
  EXPECT_EQ(filter->apply(frame, MovieMicros(16'667)).cacheKey(), first.cacheKey());
  EXPECT_EQ(searches, 1);
  // Other strengths, or another picture, are touched up afresh.
  preview->setBeauty({0.9, 0.9});
  const QImage stronger = filter->apply(frame, MovieMicros(33'333));
  EXPECT_NE(stronger, first);
  const QImage next = filter->apply(frame.copy(), MovieMicros(50'000));
  EXPECT_NE(next.cacheKey(), stronger.cacheKey());
  EXPECT_EQ(searches, 3);
}

}  // namespace
