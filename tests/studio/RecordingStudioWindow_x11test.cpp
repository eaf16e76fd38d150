// The Studio window on screen, empty and with an item in every lane, in the
// light and the dark appearance: the picture is composed on the canvas and
// every lane shows its blocks. The photographs go to the test output.
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/AppearanceScope.h"

#include <QTest>

using namespace studiotest;

namespace {

QString toneFile() {
  testmovie::Recipe recipe;
  recipe.seconds = 4;
  recipe.video = false;
  return sharedMovie(QStringLiteral("tone-4s.m4a"), recipe);
}

void photograph(QWidget &window, const QString &name) {
  window.grab().save(testsupport::outputDir(QStringLiteral("studio")) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TEST(RecordingStudioWindowOnScreen, ComposesThePictureAndDrawsEveryLaneInBothAppearances) {
  Services services;
  ProjectFolder project;
  project.addCamera();
  RecordingStudioWindow window(project.url(), services.bundle(), services.policy);
  window.resize(1360, 860);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(testsupport::waitUntil([&] { return window.model().isLoaded(); }, 10000));
  RecordingStudioModel &model = window.model();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model.player().frame().screen.isNull(); }, 5000));

  // The canvas shows the composed picture, not the empty stage, once its compositor came from the pool.
  StudioCanvas *canvas = window.canvas();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    (void)canvas->grab();
    return canvas->composition().lastFrameWasExported();
  }, 10000));
  const QImage stage = canvas->grab().toImage();
  const QPoint middle = canvas->canvasRect().center().toPoint();
  const QPoint corner = canvas->canvasRect().topLeft().toPoint() + QPoint(3, 3);
  EXPECT_NE(stage.pixelColor(middle * stage.devicePixelRatio()), stage.pixelColor(corner * stage.devicePixelRatio()))
      << "the screen card differs from the background around it";
  photograph(window, QStringLiteral("studio-empty-light"));
  AppearanceScope::setForcedDark(&window, true);
  photograph(window, QStringLiteral("studio-empty-dark"));
  AppearanceScope::setForcedDark(&window, false);

  model.addText(1, 3.5);
  model.addZoomCue(4, 6.5);
  model.addLayoutCue(2, 5);
  model.addRedaction(6, RecordingRedaction::Style::pixelate);
  const QString badge = testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/badge-source.png");
  QImage picture(64, 64, QImage::Format_ARGB32);
  picture.fill(QColor(250, 200, 40));
  ASSERT_TRUE(picture.save(badge));
  model.importMedia({QUrl::fromLocalFile(toneFile()), QUrl::fromLocalFile(badge)}, 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.audioClips().size() == 1 && model.imageOverlays().size() == 1; }, 5000));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model.audioPeaks().contains(model.audioClips().front().fileName); }, 5000));
  model.seek(2.5);
  StudioTimelineDock *dock = window.dock();
  for (StudioTrack track : {StudioTrack::text, StudioTrack::overlay, StudioTrack::zooms, StudioTrack::layouts,
                            StudioTrack::audio}) {
    StudioTimelineLane *lane = dock->lane(track);
    EXPECT_TRUE(lane->isVisible()) << StudioTracks::rawValue(track).toStdString();
    // The overlay lane holds the picture and the pixelate box.
    EXPECT_EQ(lane->shownBlocks().size(), track == StudioTrack::overlay ? 2u : 1u) << StudioTracks::rawValue(track).toStdString();
    EXPECT_FALSE(dock->hint(track)) << StudioTracks::rawValue(track).toStdString();
  }
  // A camera layout cue is in force at 2.5 s: the camera fills the card, the screen has faded,
  // once the canvas has painted the frame the seek decodes.
  testsupport::waitUntil([&] {
    (void)canvas->grab();
    const auto &frame = canvas->composition().lastFrame();
    return frame && frame->cameraOpacity > 0.99 && frame->screenOpacity < 0.1;
  }, 5000);
  photograph(window, QStringLiteral("studio-full-light"));
  ASSERT_TRUE(canvas->composition().lastFrame());
  EXPECT_GT(canvas->composition().lastFrame()->cameraOpacity, 0.99);
  EXPECT_LT(canvas->composition().lastFrame()->screenOpacity, 0.1);
  AppearanceScope::setForcedDark(&window, true);
  QTest::qWait(100);
  photograph(window, QStringLiteral("studio-full-dark"));
  window.setInspectorPresented(false);
  dock->applyZoom(3, 2.5);
  QTest::qWait(100);
  photograph(window, QStringLiteral("studio-zoomed-dark"));
}

}  // namespace
