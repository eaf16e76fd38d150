// The Studio window around its model: header texts, the canvas's size and its
// click, the failure view, the inspector and the keys.
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/StudioExportFixtures.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "studio/export/StudioMovieExporter.h"
#include "support/MacKeyNames.h"
#include "support/MovieInspection.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "ui/EditorCloseGuard.h"
#include "ui/EditorHeader.h"
#include "ui/GlassIconButton.h"
#include "ui/KitLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

using namespace studiotest;

namespace {

TEST(StudioWindowLayout, TheCanvasFitsTheExportAspectAboveTheReserve) {
  struct Case {
    QSizeF area;
    double reserve;
    QSizeF preview;
    QRectF expected;
  };
  const Case cases[] = {
      {{900, 500}, 72, {1920, 1080}, {450 - 661.3333333 / 2, 214 - 186, 661.3333333, 372}},
      // A tiny window still gets a box of 100 × 100.
      {{120, 90}, 0, {1600, 900}, {60 - 50, 45 - 28.125, 100, 56.25}},
      // No usable preview size: the box itself.
      {{900, 500}, 0, {0, 1080}, {450 - 416, 250 - 222, 832, 444}},
  };
  for (const Case &c : cases) {
    const QRectF rect = StudioCanvas::canvasRect(c.area, c.reserve, c.preview);
    EXPECT_NEAR(rect.x(), c.expected.x(), 1e-4);
    EXPECT_NEAR(rect.y(), c.expected.y(), 1e-4);
    EXPECT_NEAR(rect.width(), c.expected.width(), 1e-4);
    EXPECT_NEAR(rect.height(), c.expected.height(), 1e-4);
  }
}

TEST(StudioWindowLayout, FriendlyTitlesNameDefaultRecordingsByTheirDate) {
  const QString title = RecordingStudioWindow::friendlyTitle(QStringLiteral("Glimmora_2024-05-01-10-20-30_A1B2C3"));
  EXPECT_TRUE(title.startsWith(QStringLiteral("Recording · "))) << title.toStdString();
  EXPECT_TRUE(title.contains(QStringLiteral("10:20"))) << title.toStdString();
  for (const char *kept : {"My demo", "Glimmora_notadate_A1B2C3", "Glimmora", "Other_2024-05-01-10-20-30_A1"})
    EXPECT_EQ(RecordingStudioWindow::friendlyTitle(QString::fromUtf8(kept)), QString::fromUtf8(kept));
}

TEST(StudioWindowLayout, ADroppedBubbleTakesTheCornerOfItsQuadrant) {
  using Corner = RecordingCameraLayout::Corner;
  const QRectF card(0, 0, 400, 200);
  const std::pair<QPointF, Corner> cases[] = {
      {{199, 99}, Corner::topLeading}, {{200, 100}, Corner::bottomTrailing}, {{300, 50}, Corner::topTrailing},
      {{10, 150}, Corner::bottomLeading}};
  for (const auto &[centre, corner] : cases)
    EXPECT_EQ(StudioCanvasComposition::corner(QRectF(centre - QPointF(20, 20), QSizeF(40, 40)), card), corner)
        << centre.x() << "," << centre.y();
}

TEST(StudioWindowLayout, TheLayoutMorphRisesFromZeroToExactlyOne) {
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::morphProgress(0), 0);
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::morphProgress(0.45), 1);
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::morphProgress(2), 1);
  EXPECT_NEAR(StudioCanvasComposition::morphProgress(0.2), 0.85, 0.02);
  double previous = 0;
  for (double t = 0.01; t < 0.45; t += 0.01) {
    const double p = StudioCanvasComposition::morphProgress(t);
    EXPECT_GT(p, previous);
    previous = p;
  }
}

TEST(StudioWindowLayout, ACameraAspectOutsideItsRangeIsClamped) {
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::cameraAspect(0), 16.0 / 9.0);
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::cameraAspect(std::numeric_limits<double>::infinity()), 16.0 / 9.0);
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::cameraAspect(std::nan("")), 16.0 / 9.0);
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::cameraAspect(5), 3.5);
  EXPECT_DOUBLE_EQ(StudioCanvasComposition::cameraAspect(0.1), 0.3);
}

TEST(StudioWindowLayout, ThePictureRectFollowsTheViewport) {
  RecordingStudioLayout layout;
  layout.cardRect = QRectF(100, 50, 400, 225);
  layout.contentFillSize = QSizeF(400, 225);
  ViewportFrame view;
  view.magnification = 2;
  view.anchor = QPointF(0.25, 0.5);
  const QRectF picture = StudioCanvasComposition::pictureRect(layout, view);
  EXPECT_EQ(picture.size(), QSizeF(800, 450));
  EXPECT_DOUBLE_EQ(picture.x(), layout.cardRect.center().x() - 200);
  EXPECT_DOUBLE_EQ(picture.y(), layout.cardRect.center().y() - 225);
}

class StudioWindowTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;

  void open() {
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    ASSERT_TRUE(studiotest::showUntilOpened(*window));
  }

  RecordingStudioModel &model() const { return window->model(); }

  void clickCanvas() {
    StudioCanvas *canvas = window->canvas();
    const QPoint centre = canvas->canvasRect().center().toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centre);
  }
};

TEST_F(StudioWindowTest, TheWindowShowsItsLoadingStateWhileTheOpeningWorksOffTheGuiThread) {
  project.writeManifest();
  PoolGate gate(services.loading);
  window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
  window->resize(1360, 860);
  window->show();
  // The GUI thread goes on while the opening waits for the pool.
  turnEventLoop(40);
  EXPECT_FALSE(model().isLoaded());
  EXPECT_FALSE(model().manifest().has_value()) << "the project's files are read on the pool";
  EXPECT_TRUE(window->canvas()->isVisible());
  EXPECT_TRUE(window->canvas()->isShowingLoading());
  EXPECT_TRUE(window->windowSubtitle().isEmpty());
  EXPECT_FALSE(window->saveButton()->isEnabled());
  const QImage waiting = window->canvas()->grab().toImage();

  gate.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model().isLoaded(); }, 10000));
  EXPECT_TRUE(model().manifest().has_value());
  EXPECT_FALSE(window->canvas()->isShowingLoading());
  EXPECT_FALSE(window->windowSubtitle().isEmpty());
  EXPECT_TRUE(services.registry.hasLoadedEditor(project.url()));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model().player().frame().screen.isNull(); }, 10000));
  EXPECT_TRUE(window->canvas()->grab().toImage() != waiting) << "the picture replaced the placeholder";
}

// Closed while its files are read, while its motion is built or while its
// movies are opened: the late result is dropped and the project is left as it was.
TEST_F(StudioWindowTest, ClosingTheWindowWhileItOpensDropsTheLateResult) {
  project.writeManifest();
  enum class Stage { readingFiles, buildingMotion, openingMovies };
  for (const Stage stage : {Stage::readingFiles, Stage::buildingMotion, Stage::openingMovies}) {
    SCOPED_TRACE(int(stage));
    auto first = std::make_unique<PoolGate>(services.loading);
    std::unique_ptr<PoolGate> second;
    std::unique_ptr<PoolGate> third;
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    window->show();
    if (stage != Stage::readingFiles) {
      // Once the files are in, the pool is held again before the motion build is queued behind it.
      QObject::connect(&model(), &RecordingStudioModel::manifestChanged, window.get(),
              [&] { second = std::make_unique<PoolGate>(services.loading); });
      first->release();
      ASSERT_TRUE(testsupport::waitUntil([&] { return model().videoSize().width() > 0; }, 10000));
      turnEventLoop(10);
      ASSERT_TRUE(second);
    }
    if (stage == Stage::openingMovies) {
      // Held once more behind the motion build, so the movies' opening queues behind that.
      third = std::make_unique<PoolGate>(services.loading);
      second->release();
      ASSERT_TRUE(testsupport::waitUntil([&] { return third->isHolding(); }, 10000));
      turnEventLoop(20);
      EXPECT_FALSE(model().player().hasItem()) << "the movies are not opened on the GUI thread";
    }
    EXPECT_FALSE(model().isLoaded());
    EXPECT_TRUE(window->canvas()->isShowingLoading());
    window->close();
    window.reset();
    first.reset();
    second.reset();
    third.reset();
    services.loading.waitForDone();
    turnEventLoop(10);
    EXPECT_FALSE(services.registry.hasLoadedEditor(project.url()));
    EXPECT_TRUE(services.housekeeping.shelfVideos.isEmpty()) << "the shelf keeps its cards";
    QFile metadata(project.file(RecordingSession::kProjectMetadata));
    EXPECT_FALSE(metadata.open(QIODevice::ReadOnly) && metadata.readAll().contains("lastOpenedAt"))
        << "no opening was stamped";
  }
}

TEST_F(StudioWindowTest, ThePreviewedFrameIsTheExportedFrame) {
  open();
  ASSERT_TRUE(model().isLoaded());
  // A look around the picture (padding, corners, shadow, background) and a text over it.
  model().addText(2);
  VideoCompressionSettings settings = model().exportSettings();
  settings.frameRate = VideoExportFrameRate::fps30;
  settings.motionBlurEnabled = false;
  settings.quality = VideoCompressionQuality::high;
  settings.codec = VideoCompressionCodec::h264;
  model().setExportSettings(settings);
  const auto exported = StudioMovieExporter::run(model().makeExportConfiguration(), {}, nullptr);
  ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
  const QList<QImage> pictures = movietest::decodePictures(exported->toLocalFile());
  QFile::remove(exported->toLocalFile());
  ASSERT_EQ(pictures.size(), 300);

  StudioCanvasComposition &composition = window->canvas()->composition();
  // Only this test's frames are composed: the canvas, at its own size, would ask for another compositor.
  window->hide();
  for (const int index : {15, 75}) {
    const double t = index / 30.0;
    model().seek(t);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return std::abs(double(model().player().frame().screenTime.count()) / 1e6 - t) < 0.051; }, 5000));
    QImage previewed(pictures[index].size(), QImage::Format_ARGB32_Premultiplied);
    // The first frame at this size waits for its compositor from the pool.
    ASSERT_TRUE(testsupport::waitUntil([&] {
      previewed.fill(Qt::transparent);
      QPainter painter(&previewed);
      composition.compose(painter, QSizeF(previewed.size()), false, t);
      return composition.lastFrameWasExported();
    }, 10000));
    // The bound leaves room for the encoder's loss on a small picture with sharp edges.
    EXPECT_GT(exportfixture::psnr(previewed, pictures[index]), 26.0) << "frame " << index;
    // An opaque window's pixels hold no alpha, and take the frame as it is.
    QImage opaqueWindow(previewed.size(), QImage::Format_RGB32);
    opaqueWindow.fill(Qt::red);
    {
      QPainter painter(&opaqueWindow);
      composition.compose(painter, QSizeF(opaqueWindow.size()), false, t);
    }
    EXPECT_EQ(opaqueWindow, previewed.convertToFormat(QImage::Format_RGB32)) << "frame " << index;
    // The measure tells frames apart: the text shows at 2.5 s and not at 0.5 s.
    if (index == 75) {
      EXPECT_LT(exportfixture::psnr(previewed, pictures[15]), 15.0);
    }
  }
}

// The canvas photographed as the user sees it, and the colour just inside its top-left corner.
struct CanvasShot {
  QImage image;
  QColor corner;
};

CanvasShot shootCanvas(StudioCanvas &canvas) {
  CanvasShot shot{canvas.grab().toImage(), {}};
  const QPointF inside = canvas.canvasRect().topLeft() + QPointF(4, 4);
  shot.corner = shot.image.pixelColor((inside * shot.image.devicePixelRatio()).toPoint());
  return shot;
}

void paintBackground(RecordingStudioModel &model, QColor colour) {
  RecordingStudioStyle style = model.style();
  style.background = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::custom(colour));
  model.setStyle(style);
}

TEST_F(StudioWindowTest, AnEditReachesTheNextPreviewedFrame) {
  open();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model().player().frame().screen.isNull(); }, 5000));
  StudioCanvas &canvas = *window->canvas();
  StudioCanvasComposition &composition = canvas.composition();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    (void)shootCanvas(canvas);
    return composition.lastFrameWasExported();
  }, 10000));
  const CanvasShot before = shootCanvas(canvas);
  ASSERT_GT(model().style().padding, 0.01) << "the background shows around the card";
  ASSERT_NE(before.corner, QColor(250, 20, 20));

  // The compositor for the edit is built on the pool: held, the canvas keeps the frame it showed.
  auto gate = std::make_unique<PoolGate>(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate->isHolding(); }, 5000));
  paintBackground(model(), QColor(250, 20, 20));
  const CanvasShot waiting = shootCanvas(canvas);
  turnEventLoop(20);
  EXPECT_TRUE(composition.isBuilding());
  EXPECT_FALSE(composition.lastFrameWasExported());
  EXPECT_TRUE(waiting.image == before.image) << "the last frame stays while the new compositor is built";
  EXPECT_TRUE(shootCanvas(canvas).image == before.image);

  gate->release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !composition.isBuilding(); }, 10000));
  const CanvasShot after = shootCanvas(canvas);
  EXPECT_TRUE(composition.lastFrameWasExported());
  EXPECT_EQ(after.corner, QColor(250, 20, 20)) << "the frame after the edit shows the edit";

  // Editing the crop shows the whole picture, which the export never draws.
  model().beginVideoCrop();
  (void)shootCanvas(canvas);
  EXPECT_FALSE(composition.lastFrameWasExported());
}

TEST_F(StudioWindowTest, ACompositorBuiltForAnOlderEditIsNeverShown) {
  open();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model().player().frame().screen.isNull(); }, 5000));
  StudioCanvas &canvas = *window->canvas();
  StudioCanvasComposition &composition = canvas.composition();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    (void)shootCanvas(canvas);
    return composition.lastFrameWasExported();
  }, 10000));
  const CanvasShot before = shootCanvas(canvas);

  // The red edit's build waits behind the first gate; the blue edit comes while it runs.
  auto first = std::make_unique<PoolGate>(services.loading);
  ASSERT_TRUE(testsupport::waitUntil([&] { return first->isHolding(); }, 5000));
  paintBackground(model(), QColor(250, 20, 20));
  (void)shootCanvas(canvas);
  paintBackground(model(), QColor(20, 20, 250));
  (void)shootCanvas(canvas);
  ASSERT_TRUE(composition.isBuilding());

  // Every compositor that arrives is photographed: the red one, built for an older edit, never shows.
  std::vector<QColor> shown;
  QObject::connect(&composition, &StudioCanvasComposition::compositorReady, window.get(),
                   [&] { shown.push_back(shootCanvas(canvas).corner); });
  first->release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !composition.isBuilding(); }, 10000));
  EXPECT_EQ(shown, std::vector<QColor>{QColor(20, 20, 250)});
  EXPECT_EQ(shootCanvas(canvas).corner, QColor(20, 20, 250));
  EXPECT_TRUE(composition.lastFrameWasExported());
}

TEST_F(StudioWindowTest, ATextDraggedOnThePausedCanvasMovesInOneUndoStep) {
  open();
  model().addText(2);
  model().seek(2.5);
  model().textLane().setSelectedID(std::nullopt);
  StudioCanvas *canvas = window->canvas();
  ASSERT_TRUE(canvas->textLayer().isActive());
  const RecordingTextOverlay before = model().textOverlays().front();
  const QRectF canvasRect = canvas->canvasRect();
  const QPoint from =
      (canvasRect.topLeft() + StudioTextEditingLayer::hitRect(before, canvasRect.size()).center()).toPoint();
  const QPoint to = from + QPoint(60, -30);
  const std::size_t steps = model().editUndoManager().undoCount();
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  for (const QPoint at : {from + QPoint(1, 0), from + QPoint(30, -15), to}) {
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  const RecordingTextOverlay after = model().textOverlays().front();
  EXPECT_NEAR(after.center.x(), before.center.x() + 60 / canvasRect.width(), 1e-6);
  EXPECT_NEAR(after.center.y(), before.center.y() - 30 / canvasRect.height(), 1e-6);
  EXPECT_EQ(model().textLane().selectedID(), before.id);
  EXPECT_FALSE(model().isPlaying()) << "the text took the press";
  EXPECT_EQ(model().editUndoManager().undoCount(), steps + 1);
  EXPECT_EQ(model().editUndoManager().undoActionName(), QStringLiteral("Move Text"));
  model().editUndoManager().undo();
  EXPECT_EQ(model().textOverlays().front().center, before.center);

  // A click on a text selects it without playing; while playing texts take no press.
  model().textLane().setSelectedID(std::nullopt);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, from);
  EXPECT_EQ(model().textLane().selectedID(), before.id);
  EXPECT_FALSE(model().isPlaying());
  model().play();
  EXPECT_FALSE(canvas->textLayer().isActive());
  model().pause();
}

TEST_F(StudioWindowTest, TheHeaderTellsTheRecordingAndItsUnsavedState) {
  open();
  ASSERT_TRUE(model().isLoaded());
  EXPECT_EQ(window->header()->subtitleLabel()->text(), QStringLiteral("Recording · 0:10 · 160 × 96"));
  // A recording just made and never edited has nothing to save.
  EXPECT_FALSE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_FALSE(window->saveButton()->isEnabled());
  model().addText(2);
  EXPECT_TRUE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_FALSE(window->header()->titleLabel()->text().endsWith(QStringLiteral(" - Edited")));
  EXPECT_TRUE(window->saveButton()->isEnabled());
  // The edited state shows once: the words, no modified mark beside them.
  const auto shownTitle = [&] { return window->windowHandle()->title(); };
  EXPECT_EQ(shownTitle(), window->windowTitleText());
  EXPECT_EQ(shownTitle().count(QStringLiteral(" - Edited")), 1);
  EXPECT_FALSE(shownTitle().contains(QLatin1Char('*')));
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(model().hasUnsavedChanges());
  EXPECT_TRUE(QFileInfo::exists(project.file(QStringLiteral("edit.json"))));
  EXPECT_EQ(window->saveButton()->systemImage(), QStringLiteral("checkmark"));
  EXPECT_FALSE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_EQ(shownTitle(), window->windowTitleText());
  services.scheduler.advance(1.5);
  ASSERT_FALSE(model().saveFlash());
  EXPECT_FALSE(window->saveButton()->isEnabled()) << "nothing left to save";
  model().addText(2);
  EXPECT_TRUE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_TRUE(window->saveButton()->isEnabled());
}

// An exported recording has been saved: its title drops " - Edited" and the
// close guard no longer calls it never saved, nor offers to delete it.
TEST_F(StudioWindowTest, AnExportedRecordingIsSavedForTheTitleAndTheCloseGuard) {
  open();
  ASSERT_TRUE(model().isLoaded());
  EXPECT_EQ(testsupport::macKeyNamesIn(*window), QStringList());
  model().addText(2);
  ASSERT_TRUE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_TRUE(window->closeGuard()->promptInformativeText().contains(QStringLiteral("never been saved")))
      << "edited and neither saved nor exported";
  model().exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 1u);
  const QUrl rendered = StudioExportFiles::temporaryOutputURL(QStringLiteral("mp4"));
  ASSERT_TRUE(QFile::copy(tenSecondScreen(), rendered.toLocalFile()));
  services.exporter.runs[0].finish(rendered);
  ASSERT_TRUE(testsupport::waitUntil([&] { return model().exportState().kind == RecordingStudioExportState::Kind::finished; }));
  EXPECT_FALSE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_FALSE(window->saveButton()->isEnabled());
  model().addText(4);
  EXPECT_TRUE(window->windowTitleText().endsWith(QStringLiteral(" - Edited")));
  EXPECT_EQ(window->closeGuard()->promptInformativeText(),
            QStringLiteral("Your changes since the last save will be lost if you don't save them."));
  EXPECT_EQ(testsupport::macKeyNamesIn(*window), QStringList());
}

TEST_F(StudioWindowTest, AClickOnThePicturePlaysOrPausesAndFlashesTheNewState) {
  open();
  clickCanvas();
  EXPECT_TRUE(model().isPlaying());
  ASSERT_TRUE(window->canvas()->playbackFlash());
  EXPECT_EQ(window->canvas()->playbackFlash()->systemImage, QStringLiteral("play.fill"));
  const QUuid first = window->canvas()->playbackFlash()->id;
  clickCanvas();
  EXPECT_FALSE(model().isPlaying());
  EXPECT_EQ(window->canvas()->playbackFlash()->systemImage, QStringLiteral("pause.fill"));
  EXPECT_NE(window->canvas()->playbackFlash()->id, first);
  EXPECT_TRUE(testsupport::waitUntil([&] { return !window->canvas()->playbackFlash(); }, 3000));
}

TEST_F(StudioWindowTest, APressAnEditingLayerTookOrACropDoesNotToggle) {
  open();
  StudioCanvas *canvas = window->canvas();
  const QPoint centre = canvas->canvasRect().center().toPoint();
  QTest::mousePress(canvas, Qt::LeftButton, {}, centre);
  canvas->setPressTaken(true);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre);
  EXPECT_FALSE(model().isPlaying());
  model().beginVideoCrop();
  ASSERT_TRUE(model().isCroppingVideo());
  clickCanvas();
  EXPECT_FALSE(model().isPlaying());
  EXPECT_TRUE(testsupport::waitUntil([&] { return canvas->bottomReserve() == 72; }, 10000));
}

TEST_F(StudioWindowTest, TheKeysSplitUndoAndPlayButNotWhileTyping) {
  open();
  model().seek(4);
  QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(model().clipTimeline().segments.size(), 2u);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(model().clipTimeline().segments.size(), 1u);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(model().clipTimeline().segments.size(), 2u);
  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_TRUE(model().isPlaying());
  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_FALSE(model().isPlaying());

  auto *field = new QLineEdit(window.get());
  field->show();
  field->setFocus();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == field; }, 2000));
  QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Space);
  EXPECT_EQ(model().clipTimeline().segments.size(), 2u);
  EXPECT_FALSE(model().isPlaying());
  EXPECT_EQ(field->text(), QStringLiteral(" "));
}

TEST_F(StudioWindowTest, TheCameraBubbleDropsIntoAnotherCornerWithoutPlaying) {
  project.addCamera();
  open();
  ASSERT_TRUE(model().hasCameraVideo());
  ASSERT_EQ(model().style().camera.layout.kind, RecordingCameraLayout::Kind::pictureInPicture);
  StudioCanvas *canvas = window->canvas();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model().player().frame().camera.isNull(); }, 5000));
  canvas->grab();
  const QRectF canvasRect = canvas->canvasRect();
  ASSERT_EQ(model().style().camera.layout.corner, RecordingCameraLayout::Corner::bottomTrailing);
  // The bubble starts in the bottom trailing corner: press inside it, release near the top leading one.
  const QPoint from = (canvasRect.bottomRight() - QPointF(canvasRect.width() * 0.1, canvasRect.height() * 0.12)).toPoint();
  const QPoint to = (canvasRect.topLeft() + QPointF(canvasRect.width() * 0.15, canvasRect.height() * 0.15)).toPoint();
  QTest::mousePress(canvas, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  EXPECT_EQ(model().style().camera.layout.corner, RecordingCameraLayout::Corner::topLeading);
  EXPECT_FALSE(model().isPlaying()) << "the bubble took the press";
}

class BubbleDragTest : public StudioWindowTest {
protected:
  StudioCanvas *canvas = nullptr;
  QPoint bubbleCentre;

  void SetUp() override {
    project.addCamera();
    open();
    ASSERT_TRUE(model().hasCameraVideo());
    canvas = window->canvas();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model().player().frame().camera.isNull(); }, 5000));
    canvas->grab();
    ASSERT_TRUE(canvas->composition().lastLayout());
    bubbleCentre = (canvas->composition().lastLayout()->bubbleRect.center() + canvas->canvasRect().topLeft()).toPoint();
  }
  void moveTo(QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }
};

// Every corner's place is the layout in force moved there, inside its quadrant of the card.
TEST_F(BubbleDragTest, EachCornersDestinationLiesInItsQuadrantOfTheCard) {
  using Corner = RecordingCameraLayout::Corner;
  const QSizeF size = canvas->canvasRect().size();
  const QRectF card = canvas->composition().lastLayout()->cardRect;
  const auto here = canvas->composition().destination(model().style().camera.layout.corner, size, model().displayTime());
  // Its own corner is where it is, up to the smoothing of the shown motion.
  const QRectF shown = canvas->composition().lastLayout()->bubbleRect;
  EXPECT_NEAR(here.rect.center().x(), shown.center().x(), 3);
  EXPECT_NEAR(here.rect.center().y(), shown.center().y(), 3);
  EXPECT_NEAR(here.rect.width(), shown.width(), 0.5);
  EXPECT_NEAR(here.cornerRadius, canvas->composition().lastLayout()->bubbleCornerRadius, 0.5);
  for (const Corner corner : {Corner::topLeading, Corner::topTrailing, Corner::bottomLeading, Corner::bottomTrailing}) {
    const QRectF rect = canvas->composition().destination(corner, size, model().displayTime()).rect;
    EXPECT_EQ(StudioCanvasComposition::corner(rect, card), corner) << int(corner);
    EXPECT_EQ(rect.size(), here.rect.size()) << int(corner);
  }
}

TEST_F(BubbleDragTest, AClickOnTheBubbleIsNoMoveAndStartsNoGlide) {
  const RecordingCameraLayout::Corner before = model().style().camera.layout.corner;
  const int revision = model().undoRevision();
  QTest::mousePress(canvas, Qt::LeftButton, {}, bubbleCentre);
  moveTo(bubbleCentre + QPoint(-6, -6), Qt::LeftButton);
  EXPECT_FALSE(canvas->isDraggingBubble()) << "under ten points the press is still a click";
  EXPECT_FALSE(canvas->composition().bubbleOffset());
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, bubbleCentre + QPoint(-6, -6));
  EXPECT_EQ(model().style().camera.layout.corner, before);
  EXPECT_FALSE(canvas->composition().isMorphing());
  EXPECT_FALSE(model().isPlaying()) << "the bubble took the click";
  EXPECT_EQ(model().undoRevision(), revision) << "no edit";
}

TEST_F(BubbleDragTest, ADragShowsTheRingTheGrabbingHandAndWhereTheBubbleWouldLand) {
  // Hovering a movable bubble: the open hand and the help.
  moveTo(bubbleCentre, Qt::NoButton);
  EXPECT_TRUE(canvas->isBubbleActive());
  EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);
  EXPECT_EQ(canvas->toolTip(), QStringLiteral("Drag the camera to another corner"));
  const QImage idle = canvas->grab().toImage();

  const QRectF canvasRect = canvas->canvasRect();
  const QPoint to = (canvasRect.topLeft() + QPointF(canvasRect.width() * 0.15, canvasRect.height() * 0.15)).toPoint();
  QTest::mousePress(canvas, Qt::LeftButton, {}, bubbleCentre);
  moveTo(to, Qt::LeftButton);
  ASSERT_TRUE(canvas->isDraggingBubble());
  EXPECT_EQ(canvas->cursor().shape(), Qt::ClosedHandCursor);
  const auto destination = canvas->bubbleDestination();
  ASSERT_TRUE(destination);
  EXPECT_EQ(*destination, canvas->composition().destination(RecordingCameraLayout::Corner::topLeading, canvasRect.size(),
                                                            model().displayTime()));
  // The preview of the landing place tints the card where it lies.
  const QImage dragging = canvas->grab().toImage();
  const QPoint landing = (destination->rect.center() + canvasRect.topLeft()).toPoint() * dragging.devicePixelRatio();
  EXPECT_NE(dragging.pixelColor(landing), idle.pixelColor(landing));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
  EXPECT_FALSE(canvas->isDraggingBubble());
  EXPECT_FALSE(canvas->bubbleDestination());
  EXPECT_EQ(model().style().camera.layout.corner, RecordingCameraLayout::Corner::topLeading);
}

TEST_F(BubbleDragTest, APressOnATextOverTheBubbleGoesToTheText) {
  model().addText(model().displayTime());
  RecordingTextOverlay text = model().textOverlays().front();
  const QRectF canvasRect = canvas->canvasRect();
  text.center = QPointF((bubbleCentre.x() - canvasRect.left()) / canvasRect.width(),
                        (bubbleCentre.y() - canvasRect.top()) / canvasRect.height());
  model().editText(text, QStringLiteral("Move"));
  canvas->grab();
  const RecordingCameraLayout::Corner before = model().style().camera.layout.corner;
  QTest::mousePress(canvas, Qt::LeftButton, {}, bubbleCentre);
  moveTo(bubbleCentre - QPoint(80, 60), Qt::LeftButton);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, bubbleCentre - QPoint(80, 60));
  EXPECT_FALSE(canvas->isDraggingBubble());
  EXPECT_EQ(model().style().camera.layout.corner, before);
  EXPECT_LT(model().textOverlays().front().center.x(), text.center.x() - 0.02) << "the text moved instead";
}

TEST_F(StudioWindowTest, TheCutOutPersonIsPartOfTheComposedFrameUnderTheTextsAboveIt) {
  project.addCamera();
  open();
  ASSERT_TRUE(model().hasCameraVideo());
  StudioCanvas *canvas = window->canvas();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model().player().frame().camera.isNull(); }, 5000));
  RecordingStudioStyle style = model().style();
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout);
  model().setStyle(style);
  StudioCanvasComposition &composition = canvas->composition();
  ASSERT_TRUE(testsupport::waitUntil([&] { canvas->grab(); return composition.lastFrameWasExported(); }, 10000));
  ASSERT_TRUE(composition.lastLayout());
  EXPECT_GT(composition.lastLayout()->cameraCutout, 0.001);
  EXPECT_TRUE(canvas->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
      << "no widget of its own lies over the frame";

  // A text over the person: the export draws it above the camera, and so does the canvas.
  const QRectF bubble = composition.lastLayout()->bubbleRect;
  const QImage without = canvas->grab().toImage();
  model().addText(model().displayTime());
  RecordingTextOverlay text = model().textOverlays().front();
  text.center = QPointF(bubble.center().x() / canvas->canvasRect().width(), bubble.center().y() / canvas->canvasRect().height());
  text.text = QStringLiteral("OVER");
  model().editText(text, QStringLiteral("Move"));
  model().textLane().setSelectedID(std::nullopt);
  ASSERT_TRUE(testsupport::waitUntil([&] { canvas->grab(); return composition.lastFrameWasExported(); }, 10000));
  const QImage with = canvas->grab().toImage();
  const QRect inside = bubble.translated(canvas->canvasRect().topLeft()).toAlignedRect();
  EXPECT_LT(exportfixture::psnr(with.copy(inside), without.copy(inside)), 30.0) << "the text shows over the person";
}

TEST_F(StudioWindowTest, HidingTheInspectorLowersTheMinimumWidth) {
  open();
  EXPECT_EQ(window->minimumWidth(), 1308);
  window->setInspectorPresented(false);
  EXPECT_EQ(window->minimumWidth(), 980);
  // The reserve follows the window spring there.
  EXPECT_TRUE(testsupport::waitUntil([&] { return window->canvas()->bottomReserve() == 72; }, 10000));
  window->setInspectorPresented(true);
  EXPECT_EQ(window->minimumWidth(), 1308);
  EXPECT_TRUE(testsupport::waitUntil([&] { return window->canvas()->bottomReserve() == 0; }, 10000));
}

TEST_F(StudioWindowTest, AFailedOpeningShowsWhyWithoutTheDock) {
  QFile::remove(project.file(QStringLiteral("screen.mov")));
  open();
  ASSERT_TRUE(model().loadError());
  EXPECT_FALSE(window->dock()->isVisible());
  EXPECT_FALSE(window->canvas()->isVisible());
  auto *failure = window->findChild<QLabel *>(QStringLiteral("StudioFailure"));
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->text().contains(QStringLiteral("Couldn't open recording")));
  EXPECT_TRUE(services.housekeeping.shelfVideos.isEmpty()) << "the shelf keeps its cards";
}

TEST_F(StudioWindowTest, OpeningDismissesTheShelfCardsOnce) {
  open();
  ASSERT_EQ(services.housekeeping.shelfVideos.size(), 1);
  EXPECT_EQ(services.housekeeping.shelfVideos.front(), model().sessionURL());
}

TEST_F(StudioWindowTest, TheCloseGuardOffersDeleteForANeverSavedProject) {
  open();
  model().addText(2);
  EditorCloseGuard *guard = window->closeGuard();
  EXPECT_EQ(guard->attachedWindow(), window.get());
  EXPECT_EQ(guard->promptMessage(), QStringLiteral("Do you want to save your project before closing or delete it?"));
  window->close();
  ASSERT_TRUE(testsupport::waitUntil([&] { return guard->prompt() != nullptr; }, 2000));
  QMessageBox *prompt = guard->prompt();
  EXPECT_EQ(prompt->defaultButton()->text(), QStringLiteral("Save and Close"));
  QAbstractButton *remove = nullptr;
  for (QAbstractButton *button : prompt->buttons())
    if (button->text() == QStringLiteral("Delete and Close")) remove = button;
  ASSERT_TRUE(remove);
  remove->click();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !services.housekeeping.trashed.isEmpty(); }, 3000));
  EXPECT_EQ(services.housekeeping.trashed.front(), project.path());
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
