// Editing on the paused canvas: the geometry of the zoom target, the crop,
// pixelate boxes and pictures, and each drag through the real canvas becoming
// one undo step under its name.
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "studio/canvas/StudioImageEditingLayer.h"
#include "studio/canvas/StudioRedactionEditingLayer.h"
#include "studio/canvas/StudioZoomTargetOverlay.h"
#include "studio/canvas/VideoCropOverlay.h"
#include "studio/look/RecordingStudioLookModel.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace studiotest;

namespace {

testing::AssertionResult rectNear(const char *, const char *, const char *, QRectF a, QRectF b, double eps) {
  if (std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps && std::abs(a.width() - b.width()) <= eps &&
      std::abs(a.height() - b.height()) <= eps)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << " × " << a.height()
                                     << ") vs (" << b.x() << ", " << b.y() << ", " << b.width() << " × " << b.height()
                                     << ")";
}
#define EXPECT_CANVAS_RECT(a, b) EXPECT_PRED_FORMAT3(rectNear, a, b, 1e-9)

// --- Pixelate boxes --------------------------------------------------------------

struct BoxDragCase {
  const char *name;
  std::optional<CropHandle> grip;
  QPointF movement;
  QRectF expected;
};

const QRectF kBox(0.2, 0.3, 0.4, 0.2);

const BoxDragCase kBoxDrags[] = {
    {"body_moves_unlimited", std::nullopt, {0.7, -0.5}, {0.9, -0.2, 0.4, 0.2}},
    {"left_past_right_stops_short", CropHandle::left, {0.9, 0}, {0.58, 0.3, 0.02, 0.2}},
    {"left_past_picture_stops_at_zero", CropHandle::left, {-0.5, 0}, {0, 0.3, 0.6, 0.2}},
    {"bottomRight_beyond_picture_stops_at_one", CropHandle::bottomRight, {2, 2}, {0.2, 0.3, 0.8, 0.7}},
    {"top_sideways_changes_nothing", CropHandle::top, {0.3, 0}, kBox},
    {"left_up_and_down_changes_nothing", CropHandle::left, {0, 0.25}, kBox},
    {"topLeft_moves_two_edges", CropHandle::topLeft, {0.1, 0.1}, {0.3, 0.4, 0.3, 0.1}},
};

class PixelateBoxDrag : public testing::TestWithParam<BoxDragCase> {};

TEST_P(PixelateBoxDrag, KeepsEdgesInThePictureAndApart) {
  EXPECT_CANVAS_RECT(StudioRedactionEditingLayer::dragged(kBox, GetParam().grip, GetParam().movement),
                     GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Grips, PixelateBoxDrag, testing::ValuesIn(kBoxDrags),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PixelateBoxPlace, FollowsThePictureAtItsZoomAndKeepsAFourPointHitArea) {
  const QRectF picture(100, 50, 800, 400);
  EXPECT_CANVAS_RECT(StudioRedactionEditingLayer::boxRect(kBox, picture), QRectF(260, 170, 320, 80));
  // At twice the zoom the same box covers twice the canvas.
  EXPECT_CANVAS_RECT(StudioRedactionEditingLayer::boxRect(kBox, QRectF(-300, -150, 1600, 800)),
                     QRectF(20, 90, 640, 160));
  EXPECT_CANVAS_RECT(StudioRedactionEditingLayer::hitRect(QRectF(10, 10, 1, 30)), QRectF(8.5, 10, 4, 30));
}

// --- Pictures ------------------------------------------------------------------

struct ScaleCase {
  const char *name;
  QPointF translation;
  QSizeF size;
  double rotation;
  double factor;
};

// A 200 × 100 picture has the half-diagonal (100, 50), about 111.8 points long.
const ScaleCase kScales[] = {
    {"outward_by_half_diagonal_doubles", {100, 50}, {200, 100}, 0, 2},
    {"no_movement_keeps_size", {0, 0}, {200, 100}, 0, 1},
    {"inward_past_centre_floors", {-107, -53.5}, {200, 100}, 0, 0.05},
    {"across_the_diagonal_keeps_size", {-50, 100}, {200, 100}, 0, 1},
    // Turned a quarter clockwise, the bottom-trailing corner points down-left.
    {"quarter_turn_grows_toward_down_left", {-50, 100}, {200, 100}, 90, 2},
    {"quarter_turn_shrinks_toward_down_right", {100, 50}, {200, 100}, 90, 1},
    {"tiny_picture_half_diagonal_counts_one", {1, 0}, {0.2, 0.2}, 0, 1.1},
};

class PictureScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScale, FollowsTheTurnedDiagonal) {
  const ScaleCase &c = GetParam();
  EXPECT_NEAR(StudioImageEditingLayer::scaleFactor(c.translation, c.size, c.rotation), c.factor, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Grip, PictureScale, testing::ValuesIn(kScales),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PicturePlace, TheGripSitsOnTheTurnedCornerAndTheHitAreaIsAtLeastEightPoints) {
  RecordingImageOverlay picture;
  picture.center = QPointF(0.5, 0.5);
  picture.width = 0.2;
  picture.aspect = 2;
  const QSizeF canvas(1000, 500);
  EXPECT_CANVAS_RECT(StudioImageEditingLayer::pictureRect(picture, canvas), QRectF(400, 200, 200, 100));
  const QPointF upright = StudioImageEditingLayer::gripCentre(picture, canvas);
  EXPECT_NEAR(upright.x(), 600, 1e-9);
  EXPECT_NEAR(upright.y(), 300, 1e-9);
  picture.rotation = 90;
  const QPointF turned = StudioImageEditingLayer::gripCentre(picture, canvas);
  EXPECT_NEAR(turned.x(), 450, 1e-9);
  EXPECT_NEAR(turned.y(), 350, 1e-9);
  picture.width = 0.004;
  picture.aspect = 0;
  const QSizeF hit = StudioImageEditingLayer::hitSize(picture, canvas);
  EXPECT_EQ(hit.width(), 8);
  EXPECT_EQ(hit.height(), 400) << "an aspect of 0 counts as 0.01";
}

// --- Zoom target -----------------------------------------------------------------

struct TargetCase {
  const char *name;
  double zoom;
  QPointF target;
  QRectF expected;
};

// A card at (100, 50) of 800 × 400 whose content fills it.
const TargetCase kTargets[] = {
    {"zoom_below_one_covers_the_card", 0.5, {0.5, 0.5}, {100, 50, 800, 400}},
    {"centred_zoom_two", 2, {0.5, 0.5}, {300, 150, 400, 200}},
    {"corner_target_is_held_inside", 2, {0, 0}, {100, 50, 400, 200}},
    {"far_corner_target_is_held_inside", 4, {1, 1}, {700, 350, 200, 100}},
    {"off_centre_follows_the_content", 4, {0.25, 0.75}, {200, 300, 200, 100}},
};

class ZoomTargetRect : public testing::TestWithParam<TargetCase> {};

TEST_P(ZoomTargetRect, LiesInsideTheCard) {
  const TargetCase &c = GetParam();
  EXPECT_CANVAS_RECT(StudioZoomTargetOverlay::targetRect(QRectF(100, 50, 800, 400), QSizeF(800, 400), c.zoom, c.target),
                     c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cues, ZoomTargetRect, testing::ValuesIn(kTargets),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ZoomTargetBadge, NamesAFixedZoomByItsFactorAndAnyOtherByThePointer) {
  QLocale::setDefault(QLocale::c());
  ZoomCue cue;
  cue.anchorMode = ZoomAnchorMode::pinnedAnchor;
  cue.zoom = 2;
  EXPECT_EQ(StudioZoomTargetOverlay::badgeText(cue), QStringLiteral("2.0×"));
  cue.zoom = 1.25;
  EXPECT_EQ(StudioZoomTargetOverlay::badgeText(cue), QStringLiteral("1.3×"));
  EXPECT_EQ(StudioZoomTargetOverlay::help(cue), QStringLiteral("Drag to aim this zoom"));
  cue.anchorMode = ZoomAnchorMode::smartAnchor;
  EXPECT_EQ(StudioZoomTargetOverlay::badgeText(cue), QStringLiteral("Follows pointer"));
  EXPECT_EQ(StudioZoomTargetOverlay::help(cue),
            QStringLiteral("Switch Camera Focus to Fixed to aim this zoom by hand"));
}

// --- Video crop --------------------------------------------------------------------

TEST(VideoCropPlace, ANegativeRectIsStandardisedAndAZeroWidthStillMoves) {
  const QRectF video(10, 20, 400, 200);
  EXPECT_CANVAS_RECT(VideoCropOverlay::cropViewRect(QRectF(0.75, 0.5, -0.5, 0.25), video), QRectF(110, 120, 200, 50));
  EXPECT_CANVAS_RECT(VideoCropOverlay::moveArea(QRectF(110, 120, 0, 50)), QRectF(109.5, 120, 1, 50));
  EXPECT_CANVAS_RECT(VideoCropOverlay::cropViewRect(QRectF(0.2, 0.2, 0.5, 0.5), QRectF()), QRectF());
  const QPointF right = VideoCropOverlay::handlePoint(CropHandle::right, QRectF(110, 120, 200, 50));
  EXPECT_EQ(right, QPointF(310, 145));
}

TEST(VideoCropPlace, AFixedAspectOffersOnlyTheCorners) {
  EXPECT_EQ(VideoCropOverlay::visibleHandles(CropAspectRatio::freeform).size(), 8u);
  const std::vector<CropHandle> corners{CropHandle::topLeft, CropHandle::topRight, CropHandle::bottomLeft,
                                        CropHandle::bottomRight};
  EXPECT_EQ(VideoCropOverlay::visibleHandles(CropAspectRatio::square), corners);
  EXPECT_EQ(VideoCropOverlay::visibleHandles(CropAspectRatio::sixteenNine), corners);
}

struct CentredCase {
  const char *name;
  Qt::KeyboardModifiers modifiers;
  bool centred;
};

const CentredCase kCentred[] = {
    {"none", Qt::NoModifier, false},
    {"alt", Qt::AltModifier, true},
    {"ctrl_and_shift", Qt::ControlModifier | Qt::ShiftModifier, true},
    {"ctrl_alone", Qt::ControlModifier, false},
    {"shift_alone", Qt::ShiftModifier, false},
    {"meta", Qt::MetaModifier, false},
};

class VideoCropCentred : public testing::TestWithParam<CentredCase> {};

TEST_P(VideoCropCentred, ResizesAboutTheCentre) {
  EXPECT_EQ(VideoCropOverlay::resizesAboutCentre(GetParam().modifiers), GetParam().centred);
}

INSTANTIATE_TEST_SUITE_P(Modifiers, VideoCropCentred, testing::ValuesIn(kCentred),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Layout morph ------------------------------------------------------------------

TEST(LayoutMorphState, AnOlderMorphsEndLeavesANewerOneInPlace) {
  Services services;
  ProjectFolder project;
  RecordingStudioModel model(project.url(), services.bundle());
  StudioCanvasComposition composition(model, services.loading);
  RecordingCameraLayoutFrame first;
  first.cameraRect = QRectF(1, 2, 3, 4);
  RecordingCameraLayoutFrame second;
  second.cameraRect = QRectF(5, 6, 7, 8);
  const auto older = composition.startMorph(first);
  const auto newer = composition.startMorph(second);
  ASSERT_TRUE(older && newer);
  EXPECT_NE(older->id, newer->id);
  composition.endMorph(*older);
  ASSERT_TRUE(composition.layoutMorph());
  EXPECT_EQ(*composition.layoutMorph(), *newer);
  composition.endMorph(*newer);
  EXPECT_FALSE(composition.layoutMorph());
}

TEST(LayoutMorphState, TheViewportBlendsMagnificationAndAnchorAlike) {
  const ViewportFrame blended =
      StudioCanvasComposition::blend({1, QPointF(0.5, 0.5)}, {3, QPointF(0.1, 0.9)}, 0.25);
  EXPECT_DOUBLE_EQ(blended.magnification, 1.5);
  EXPECT_DOUBLE_EQ(blended.anchor.x(), 0.4);
  EXPECT_DOUBLE_EQ(blended.anchor.y(), 0.6);
}

// --- Wallpapers of a moved project ---------------------------------------------------

class ProjectWallpaper : public testing::Test {
protected:
  QTemporaryDir folder;
  QString picked = folder.filePath(QStringLiteral("Beach.PNG"));
  QString media = folder.filePath(QStringLiteral("Demo.glimmora-rec/media"));

  void SetUp() override {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picked, "PNG"));
  }

  static RecordingStudioStyle withWallpaper(const QString &path) {
    RecordingStudioStyle style;
    style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(path)});
    return style;
  }

  static QString wallpaperOf(const RecordingStudioStyle &style) {
    const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.background.fill);
    return wallpaper ? wallpaper->url.toLocalFile() : QString();
  }
};

TEST_F(ProjectWallpaper, AMovedProjectFindsItsWallpaperInItsOwnMediaFolder) {
  RecordingEditDocument document;
  document.style = withWallpaper(QStringLiteral("/old/place/Demo.glimmora-rec/media/w.png"));
  const QString moved = folder.filePath(QStringLiteral("Moved.glimmora-rec"));
  ASSERT_TRUE(QDir().mkpath(moved + QStringLiteral("/media")));
  ASSERT_TRUE(QFile::copy(picked, moved + QStringLiteral("/media/w.png")));
  EXPECT_EQ(wallpaperOf(document.appliedStyle(moved)), moved + QStringLiteral("/media/w.png"));
  // A picture of another project's media folder, which this one does not hold, stays where it lies.
  const QString other = QDir(media).filePath(QStringLiteral("shared.png"));
  ASSERT_TRUE(QDir().mkpath(media));
  ASSERT_TRUE(QFile::copy(picked, other));
  document.style = withWallpaper(other);
  EXPECT_EQ(wallpaperOf(document.appliedStyle(moved)), other);
  // A wallpaper outside any project stays where it lies.
  document.style = withWallpaper(picked);
  EXPECT_EQ(wallpaperOf(document.appliedStyle(moved)), picked);
  document.style = withWallpaper(QStringLiteral("/pictures/media/w.png"));
  EXPECT_EQ(wallpaperOf(document.appliedStyle(moved)), QStringLiteral("/pictures/media/w.png"));
}

// --- Through the canvas ------------------------------------------------------------

class CanvasEditingTest : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;

  void open() {
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    ASSERT_TRUE(studiotest::showUntilOpened(*window));
    ASSERT_TRUE(model().isLoaded());
  }

  RecordingStudioModel &model() const { return window->model(); }
  StudioCanvas *canvas() const { return window->canvas(); }
  // A canvas point in the widget's coordinates.
  QPoint onWidget(QPointF canvasPoint) const { return (canvas()->canvasRect().topLeft() + canvasPoint).toPoint(); }

  void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(canvas(), Qt::LeftButton, modifiers, at);
  }
  void moveTo(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(canvas(), &move);
  }
  void release(QPoint at) { QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at); }
  void drag(QPoint from, QPoint to) {
    press(from);
    moveTo(from + (to - from) / 3);
    moveTo(to);
    release(to);
  }
  std::size_t undoCount() const { return model().editUndoManager().undoCount(); }
  // A photograph of the canvas as it stands, to look at beside the design.
  void photograph(const QString &name) const {
    canvas()->grab().save(testsupport::outputDir(QStringLiteral("studio")) + QLatin1Char('/') + name + QStringLiteral(".png"));
  }
  QString undoName() const { return model().editUndoManager().undoActionName(); }
};

TEST_F(CanvasEditingTest, APixelateBoxMovesAndResizesInOneUndoStepPerDrag) {
  RecordingRedaction box;
  box.id = QUuid::createUuid();
  box.start = 0;
  box.end = 10;
  box.rect = QRectF(0.3, 0.3, 0.4, 0.4);
  RecordingEditDocument document;
  document.redactions = std::vector{box};
  project.writeEdit(document);
  open();
  StudioCanvasGeometry geometry = canvas()->geometry();
  ASSERT_TRUE(canvas()->redactionLayer().isActive(geometry));
  const QRectF place = StudioRedactionEditingLayer::boxRect(box.rect, geometry.pictureRect);
  const std::size_t steps = undoCount();

  // A click selects without playing.
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, onWidget(place.center()));
  EXPECT_EQ(model().redactionLane().selectedID(), box.id);
  EXPECT_FALSE(model().isPlaying());
  EXPECT_EQ(undoCount(), steps);

  drag(onWidget(place.center()), onWidget(place.center() + QPointF(40, 20)));
  const QRectF moved = model().redactions().front().rect;
  EXPECT_NEAR(moved.x(), 0.3 + 40 / geometry.pictureRect.width(), 0.01);
  EXPECT_NEAR(moved.y(), 0.3 + 20 / geometry.pictureRect.height(), 0.01);
  EXPECT_DOUBLE_EQ(moved.width(), 0.4);
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(undoName(), QStringLiteral("Move Pixelate"));
  EXPECT_FALSE(model().isPlaying());

  // The selected box's right grip resizes it; a press on a grip without movement changes nothing.
  const QRectF grown = StudioRedactionEditingLayer::boxRect(moved, geometry.pictureRect);
  const QPoint grip = onWidget(QPointF(grown.right(), grown.center().y()));
  press(grip);
  release(grip);
  EXPECT_EQ(undoCount(), steps + 1) << "a grip pressed and let go registers nothing";
  drag(grip, grip + QPoint(-30, 25));
  const QRectF resized = model().redactions().front().rect;
  EXPECT_NEAR(resized.width(), moved.width() - 30 / geometry.pictureRect.width(), 0.01);
  EXPECT_DOUBLE_EQ(resized.y(), moved.y()) << "a side grip leaves the other axis";
  EXPECT_DOUBLE_EQ(resized.height(), moved.height());
  EXPECT_EQ(undoName(), QStringLiteral("Resize Pixelate"));
  EXPECT_EQ(undoCount(), steps + 2);
  photograph(QStringLiteral("canvas-pixelate-selected"));
  model().editUndoManager().undo();
  model().editUndoManager().undo();
  EXPECT_EQ(model().redactions().front().rect, box.rect);

  // Playing, the boxes take no press.
  model().play();
  EXPECT_FALSE(canvas()->redactionLayer().isActive(canvas()->geometry()));
  model().pause();
}

TEST_F(CanvasEditingTest, APictureMovesAndScalesFromItsGripInOneUndoStepPerDrag) {
  QDir().mkpath(project.file(QStringLiteral("media")));
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(project.file(QStringLiteral("media/pic.png"))));
  RecordingImageOverlay image;
  image.id = QUuid::createUuid();
  image.fileName = QStringLiteral("pic.png");
  image.start = 0;
  image.end = 10;
  image.center = QPointF(0.4, 0.5);
  image.width = 0.3;
  image.aspect = 2;
  RecordingEditDocument document;
  document.imageOverlays = std::vector{image};
  project.writeEdit(document);
  open();
  ASSERT_TRUE(canvas()->imageLayer().isActive());
  const QSizeF size = canvas()->canvasRect().size();
  const std::size_t steps = undoCount();
  const QPoint centre = onWidget(StudioImageEditingLayer::pictureRect(image, size).center());
  drag(centre, centre + QPoint(50, -10));
  RecordingImageOverlay moved = model().imageOverlays().front();
  EXPECT_NEAR(moved.center.x(), 0.4 + 50 / size.width(), 1e-3);
  EXPECT_NEAR(moved.center.y(), 0.5 - 10 / size.height(), 1e-3);
  EXPECT_EQ(model().imageLane().selectedID(), image.id);
  EXPECT_EQ(undoName(), QStringLiteral("Move Image"));
  EXPECT_EQ(undoCount(), steps + 1);

  // Out along the half-diagonal by its own length: twice as wide, same centre.
  const QRectF rect = StudioImageEditingLayer::pictureRect(moved, size);
  const QPoint grip = onWidget(StudioImageEditingLayer::gripCentre(moved, size));
  drag(grip, grip + QPoint(int(rect.width() / 2), int(rect.height() / 2)));
  const RecordingImageOverlay scaled = model().imageOverlays().front();
  EXPECT_NEAR(scaled.width, moved.width * 2, 0.01);
  EXPECT_EQ(scaled.center, moved.center);
  EXPECT_EQ(undoName(), QStringLiteral("Resize Image"));
  photograph(QStringLiteral("canvas-picture-selected"));
  EXPECT_EQ(undoCount(), steps + 2);
  model().editUndoManager().undo();
  EXPECT_DOUBLE_EQ(model().imageOverlays().front().width, image.width);
}

TEST_F(CanvasEditingTest, AFixedZoomIsAimedByDraggingItsTarget) {
  open();
  model().addZoomCue(2);
  ASSERT_FALSE(model().zoomCues().empty());
  ZoomCue cue = model().zoomCues().front();
  cue.anchorMode = ZoomAnchorMode::pinnedAnchor;
  cue.pinnedPoint = QPointF(0.5, 0.5);
  cue.zoom = 2;
  model().updateZoomCue(cue);
  model().zoomLane().commitEdit(QStringLiteral("Set Up"));
  model().selectZoomCue(cue.id);
  model().seek(cue.start);
  StudioCanvasGeometry geometry = canvas()->geometry();
  ASSERT_TRUE(canvas()->zoomTargetOverlay().cue(geometry));
  const QRectF target = StudioZoomTargetOverlay::targetRect(geometry.layout.cardRect, geometry.layout.contentFillSize,
                                                            2, cue.pinnedPoint);
  const QPoint from = onWidget(target.center());
  const std::size_t steps = undoCount();

  // A click inside does nothing, and is not a click on the picture.
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, from);
  EXPECT_FALSE(model().isPlaying());
  // Shorter than 10 points: no aim, no step.
  drag(from, from + QPoint(6, 6));
  EXPECT_EQ(model().zoomCues().front().pinnedPoint, QPointF(0.5, 0.5));
  EXPECT_EQ(undoCount(), steps);

  drag(from, from + QPoint(40, -30));
  const QPointF aimed = model().zoomCues().front().pinnedPoint;
  EXPECT_NEAR(aimed.x(), 0.5 + 40 / geometry.layout.contentFillSize.width(), 1e-6);
  EXPECT_NEAR(aimed.y(), 0.5 - 30 / geometry.layout.contentFillSize.height(), 1e-6);
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(undoName(), QStringLiteral("Aim Zoom"));
  photograph(QStringLiteral("canvas-zoom-target-fixed"));
  model().editUndoManager().undo();
  EXPECT_EQ(model().zoomCues().front().pinnedPoint, QPointF(0.5, 0.5));

  // A zoom that follows the pointer shows where it is and cannot be aimed.
  cue = model().zoomCues().front();
  cue.anchorMode = ZoomAnchorMode::pointerAnchor;
  model().updateZoomCue(cue);
  model().zoomLane().commitEdit(QStringLiteral("Follow"));
  const std::size_t following = undoCount();
  drag(from, from + QPoint(40, -30));
  EXPECT_EQ(model().zoomCues().front().pinnedPoint, QPointF(0.5, 0.5));
  EXPECT_EQ(undoCount(), following);
  photograph(QStringLiteral("canvas-zoom-target-following"));
  EXPECT_FALSE(model().isPlaying());
}

TEST_F(CanvasEditingTest, ACropGripTakesTheModifiersOfItsOwnEvent) {
  open();
  model().beginVideoCrop();
  ASSERT_TRUE(model().isCroppingVideo());
  const QRectF video = canvas()->videoCropFrame();
  const QPoint right = onWidget(VideoCropOverlay::handlePoint(CropHandle::right, video));
  const QPoint inward = right - QPoint(int(video.width() / 4), 0);

  // Plain: only the right edge comes in.
  press(right);
  moveTo(inward);
  release(inward);
  QRectF crop = model().workingVideoCropRect();
  EXPECT_NEAR(crop.left(), 0, 1e-9);
  EXPECT_NEAR(crop.right(), 0.75, 0.01);

  // Alt on the move itself: both sides come in about the centre.
  model().resetVideoCrop();
  press(right);
  moveTo(inward, Qt::AltModifier);
  release(inward);
  crop = model().workingVideoCropRect();
  EXPECT_NEAR(crop.left(), 0.25, 0.01);
  EXPECT_NEAR(crop.right(), 0.75, 0.01);
  photograph(QStringLiteral("canvas-crop"));

  // Moving the inside by half the video's width moves the rectangle, held inside the video.
  const QPoint inside = onWidget(VideoCropOverlay::cropViewRect(crop, video).center());
  drag(inside, inside + QPoint(int(video.width() / 2), 0));
  crop = model().workingVideoCropRect();
  EXPECT_NEAR(crop.right(), 1, 1e-9);
  EXPECT_NEAR(crop.width(), 0.5, 0.01);
  EXPECT_FALSE(model().isPlaying());
  EXPECT_TRUE(model().isCroppingVideo());
}

}  // namespace

// --- The ground behind the card -----------------------------------------------------

// Before the first picture the compositor draws the background alone: its
// wallpaper is decoded on the pool, never in the paint, and shows once there.
TEST(StudioCanvasGround, AWallpaperIsDecodedOnThePoolAndShowsWhenItComes) {
  struct Case {
    const char *name;
    bool readable;
    QColor shown;
  };
  // A file that cannot be read leaves the export's dark grey.
  for (const Case &c : {Case{"readable", true, QColor(200, 30, 40)}, Case{"unreadable", false, QColor(10, 10, 10)}}) {
    Services services;
    ProjectFolder project;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Wall.png"));
    if (c.readable) {
      QImage picture(64, 36, QImage::Format_RGB32);
      picture.fill(c.shown);
      ASSERT_TRUE(picture.save(path, "PNG"));
    } else {
      QFile broken(path);
      ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
      broken.write("not a picture");
    }
    RecordingStudioModel model(project.url(), services.bundle());
    RecordingStudioStyle style = model.style();
    style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(path)});
    model.setStyle(style);
    StudioCanvasComposition composition(model, services.loading);
    const auto cornerPainted = [&composition] {
      QImage canvas(320, 180, QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
      QPainter painter(&canvas);
      (void)composition.compose(painter, QSizeF(canvas.size()), false, 0);
      painter.end();
      return canvas.pixelColor(3, 90);
    };
    QSignalSpy ready(&composition, &StudioCanvasComposition::compositorReady);

    auto gate = std::make_unique<PoolGate>(services.loading);
    ASSERT_TRUE(testsupport::waitUntil([&] { return gate->isHolding(); }, 5000));
    EXPECT_EQ(cornerPainted().alpha(), 0) << c.name << ": the paint leaves the wallpaper to the held pool";
    turnEventLoop(5);
    EXPECT_EQ(ready.count(), 0) << c.name;
    EXPECT_EQ(cornerPainted().alpha(), 0) << c.name << ": a second paint asks for nothing more";

    gate->release();
    ASSERT_TRUE(ready.wait(5000)) << c.name;
    EXPECT_EQ(cornerPainted(), c.shown) << c.name;
    EXPECT_EQ(ready.count(), 1) << c.name << ": one decode for both paints";
  }
}
