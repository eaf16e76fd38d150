// The Studio window on screen, empty and with an item in every lane, in the
// light and the dark appearance: the picture is composed on the canvas and
// every lane shows its blocks. The photographs go to the test output.
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/inspector/StudioInspectorFade.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "support/TestEnvironment.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/AppearanceScope.h"
#include "ui/InspectorSlider.h"
#include "studio/StudioExportFixtures.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>

#include <QTest>

#include <array>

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
  ASSERT_TRUE(studiotest::showLoadedOnScreen(window));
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
  }, 15000);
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

// The inspector's fade, read back from the screen: a control repainted alone
// shows what the whole column painted afresh shows, and that is what an
// opacity effect with the same mask shows.
TEST(RecordingStudioWindowOnScreen, TheInspectorsFadeShowsThePixelsOfAnOpacityEffect) {
  Services services;
  ProjectFolder project;
  RecordingStudioWindow window(project.url(), services.bundle(), services.policy);
  ASSERT_TRUE(studiotest::showLoadedOnScreen(window));
  auto *inspector = window.findChild<StudioInspector *>();
  ASSERT_TRUE(inspector);
  ASSERT_TRUE(testsupport::waitUntil([&] { return inspector->pageWidget() != nullptr; }, 5000));
  QTest::qWait(500);
  QScrollArea *scroll = inspector->scrollArea();
  auto *fade = qobject_cast<StudioInspectorFade *>(scroll->graphicsEffect());
  ASSERT_TRUE(fade);
  const QRect column(scroll->mapTo(&window, QPoint()), scroll->size());
  const auto onScreen = [&] {
    QTest::qWait(100);
    const qreal ratio = window.devicePixelRatioF();
    return window.screen()->grabWindow(window.winId()).toImage().copy(
        QRectF(QPointF(column.topLeft()) * ratio, QSizeF(column.size()) * ratio).toAlignedRect());
  };
  auto *padding = inspector->pageWidget()->findChild<InspectorSlider *>(QStringLiteral("StudioFramePadding"));
  ASSERT_TRUE(padding);
  padding->setValue(0.12);
  QCoreApplication::processEvents();
  EXPECT_LT(fade->lastRendered().height(), scroll->height() / 2) << "the whole column was rendered for the slider";
  const QImage updated = onScreen();
  scroll->repaint();
  const QImage whole = onScreen();
  ASSERT_FALSE(whole.isNull());
  EXPECT_TRUE(updated == whole) << "the repainted slider differs from the column painted afresh";
  auto *reference = new QGraphicsOpacityEffect;
  reference->setOpacity(1);
  reference->setOpacityMask(fade->mask());
  scroll->setGraphicsEffect(reference);
  scroll->repaint();
  const QImage withOpacityEffect = onScreen();
  EXPECT_TRUE(withOpacityEffect == whole) << "the fade's pixels differ from an opacity effect's";
  whole.save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/studio-inspector-fade.png"));
}

// The canvas photographed as the user sees it: the picture, then the bubble
// dragged, its glide to the new corner and the crop editor. Each is drawn by
// the export's compositor, so the pixelate box, the pointer, the shortcut's
// pill and the picture stay as they are in the settled frame.
TEST(RecordingStudioWindowOnScreen, EveryPassingStateOfTheCanvasKeepsTheExportsOverlays) {
  Services services;
  ProjectFolder project;
  project.addCamera();
  project.writeManifest([](CaptureManifest &manifest) {
    manifest.pointerSynthesized = true;
    manifest.pressEffectsBaked = false;
  });
  PointerCaptureFile capture;
  for (double t = 0; t <= 10; t += 0.25) capture.travel.append(PointerTravelSample{t, 0.55, 0.35});
  capture.keystrokes.append(RecordingKeystrokeEvent{3.8, {QStringLiteral("Ctrl")}, QStringLiteral("K")});
  project.writeInput(capture);
  ASSERT_TRUE(QDir(project.path()).mkpath(QStringLiteral("media")));
  QImage stickerPicture(90, 60, QImage::Format_RGB32);
  stickerPicture.fill(QColor(250, 250, 250));
  QPainter(&stickerPicture).fillRect(QRect(0, 30, 90, 30), QColor(20, 20, 60));
  ASSERT_TRUE(stickerPicture.save(project.file(QStringLiteral("media/Sticker.png")), "PNG"));
  RecordingEditDocument document;
  RecordingImageOverlay picture;
  picture.id = QUuid::createUuid();
  picture.fileName = QStringLiteral("Sticker.png");
  picture.end = 10;
  picture.center = QPointF(0.22, 0.3);
  picture.width = 0.22;
  picture.aspect = 1.5;
  picture.cornerRadius = 0.25;
  picture.shadow = 0.8;
  document.imageOverlays = std::vector{picture};
  RecordingRedaction box;
  box.id = QUuid::createUuid();
  box.end = 10;
  box.rect = QRectF(0.02, 0.6, 0.3, 0.38);
  box.amount = 1;
  document.redactions = std::vector{box};
  document.showsKeystrokes = true;
  project.writeEdit(document);

  RecordingStudioWindow window(project.url(), services.bundle(), services.policy);
  ASSERT_TRUE(studiotest::showLoadedOnScreen(window));
  RecordingStudioModel &model = window.model();
  model.seek(4);
  ASSERT_TRUE(studiotest::waitUntilShowing(model, 4));
  StudioCanvas *canvas = window.canvas();
  StudioCanvasComposition &composition = canvas->composition();
  const auto shoot = [&](const QString &name) {
    QImage shot;
    EXPECT_TRUE(testsupport::waitUntil([&] {
      shot = canvas->grab(canvas->canvasRect().toAlignedRect()).toImage();
      return composition.lastFrameIsCurrent();
    }, 10000)) << name.toStdString();
    shot.save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/studio-preview-") + name + QStringLiteral(".png"));
    return shot.convertToFormat(QImage::Format_RGB32);
  };
  const QSizeF size = canvas->canvasRect().size();
  const double dpr = canvas->devicePixelRatioF();
  const auto area = [&](const QRectF &unit) {
    return QRectF(unit.x() * size.width() * dpr, unit.y() * size.height() * dpr, unit.width() * size.width() * dpr,
                  unit.height() * size.height() * dpr)
        .toAlignedRect();
  };
  const auto same = [](const QImage &a, const QImage &b, const QRect &region) {
    return exportfixture::psnr(a.copy(region), b.copy(region));
  };
  // The regions on the canvas; the card fills it (no padding).
  ASSERT_LT(model.style().padding, 0.01);
  const QRect redacted = area({0.02, 0.6, 0.3, 0.38});
  const QRect pointer = area({0.5, 0.28, 0.12, 0.2});
  const QRect pill = area({0.3, 0.72, 0.4, 0.26});
  const QRect sticker = area({0.09, 0.17, 0.26, 0.27});

  const QImage settled = shoot(QStringLiteral("settled"));
  ASSERT_TRUE(composition.lastFrameWasExported());
  ASSERT_TRUE(composition.lastLayout());
  const QRectF bubble = composition.lastLayout()->bubbleRect;

  // A drag of the bubble straight up, by the real pointer's events.
  const QPoint from = (bubble.center() + canvas->canvasRect().topLeft()).toPoint();
  const QPoint to = from - QPoint(0, int(size.height() * 0.45));
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas, to);
  const QImage dragged = shoot(QStringLiteral("drag"));
  const QRect moved = QRectF(bubble.translated(to - from).topLeft() * dpr, bubble.size() * dpr).toAlignedRect();
  EXPECT_LT(same(dragged, settled, moved.adjusted(4, 4, -4, -4)), 20.0) << "the bubble follows the drag";
  for (const QRect &region : {redacted, pointer, pill, sticker})
    EXPECT_GT(same(dragged, settled, region), 30.0) << region.x() << "," << region.y();

  // Let go in the top trailing quadrant: the bubble glides there.
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  ASSERT_TRUE(composition.isMorphing());
  QTest::qWait(100);
  const QImage gliding = canvas->grab(canvas->canvasRect().toAlignedRect()).toImage().convertToFormat(QImage::Format_RGB32);
  gliding.save(testsupport::outputDir(QStringLiteral("studio")) + QStringLiteral("/studio-preview-glide.png"));
  EXPECT_FALSE(composition.lastFrameWasExported());
  for (const QRect &region : {redacted, pointer, pill, sticker})
    EXPECT_GT(same(gliding, settled, region), 30.0) << region.x() << "," << region.y();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !composition.isMorphing(); }, 2000));
  EXPECT_EQ(model.style().camera.layout.corner, RecordingCameraLayout::Corner::topTrailing);

  // The crop editor: the screen alone in a smaller card under the crop's grid,
  // with what the card shows; measured by the mean colour of each region.
  model.beginVideoCrop();
  const QImage cropping = shoot(QStringLiteral("crop"));
  const QRectF card = canvas->videoCropFrame();
  const auto inCard = [&](const QRectF &unit) {
    return QRectF((card.x() + unit.x() * card.width()) * dpr, (card.y() + unit.y() * card.height()) * dpr,
                  unit.width() * card.width() * dpr, unit.height() * card.height() * dpr)
        .toAlignedRect();
  };
  const auto mean = [](const QImage &image, const QRect &region) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
      for (int x = region.left(); x <= region.right(); ++x, ++count) {
        const QRgb pixel = image.pixel(x, y);
        sum[0] += qRed(pixel);
        sum[1] += qGreen(pixel);
        sum[2] += qBlue(pixel);
      }
    return std::array<double, 3>{sum[0] / count, sum[1] / count, sum[2] / count};
  };
  const auto meansAlike = [&](const QRectF &unit) {
    const auto a = mean(cropping, inCard(unit));
    const auto b = mean(settled, area(unit));
    return std::abs(a[0] - b[0]) < 12 && std::abs(a[1] - b[1]) < 12 && std::abs(a[2] - b[2]) < 12;
  };
  EXPECT_TRUE(meansAlike({0.02, 0.6, 0.3, 0.38})) << "the pixelate box";
  EXPECT_TRUE(meansAlike({0.52, 0.3, 0.06, 0.1})) << "the pointer";
  EXPECT_TRUE(meansAlike({0.42, 0.82, 0.16, 0.1})) << "the shortcut's pill";
  EXPECT_FALSE(meansAlike({0.09, 0.17, 0.26, 0.27})) << "no picture while the crop is edited";
  model.cancelVideoCrop();
}

}  // namespace
