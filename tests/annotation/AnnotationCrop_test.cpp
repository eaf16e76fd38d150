#include "AnnotationBuilders.h"
#include "platform/ScreenshotImageLoader.h"
#include "ModelFixture.h"
#include "annotation/AnnotationCrop.h"
#include "annotation/AnnotationImageCropper.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sys/stat.h>

#include <ostream>

using namespace annotationtest;
using Property = AnnotationEditorModel::Property;

namespace {

QStringList temporaryFiles(const QString &prefix) {
  return QDir(AppPaths::temporaryDirectory()).entryList({prefix + QStringLiteral("*")}, QDir::Files);
}

bool near(const QRectF &a, const QRectF &b, double epsilon = 1e-9) {
  return std::abs(a.x() - b.x()) < epsilon && std::abs(a.y() - b.y()) < epsilon &&
         std::abs(a.width() - b.width()) < epsilon && std::abs(a.height() - b.height()) < epsilon;
}

#define EXPECT_RECT_NEAR(a, b) EXPECT_TRUE(near((a), (b))) << "got " << testing::PrintToString(a)

}  // namespace

// MARK: the image cropper

struct CropperCase {
  const char *name;
  QSize imageSize;
  QRectF request;
  QRect pixels;  // empty: no result
};
class ImageCropper : public testing::TestWithParam<CropperCase> {};
TEST_P(ImageCropper, CutsWholePixelsOfTheImage) {
  const CropperCase &row = GetParam();
  const QImage image = annotationtest::quadrants(row.imageSize.width(), row.imageSize.height());
  const QUrl file = annotationtest::writeImage(QString::fromLatin1(row.name) + QStringLiteral(".png"), image);
  const qsizetype before = temporaryFiles(QStringLiteral("Glimmora_Crop_")).size();
  const auto result = AnnotationImageCropper::crop(file, row.request);
  if (row.pixels.isEmpty()) {
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), before);
    return;
  }
  ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
  EXPECT_EQ(result->pixelSize, row.pixels.size());
  const double w = row.imageSize.width(), h = row.imageSize.height();
  EXPECT_RECT_NEAR(result->normalizedRect,
                   QRectF(row.pixels.x() / w, row.pixels.y() / h, row.pixels.width() / w, row.pixels.height() / h));
  const QImage written(result->url.toLocalFile());
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
            image.copy(row.pixels).convertToFormat(QImage::Format_RGB32));
}
const CropperCase kCropperCases[] = {
    {"quarter_pixels_grow_outwards", {101, 101}, {0.25, 0.25, 0.5, 0.5}, {25, 25, 51, 51}},
    {"whole_image", {640, 480}, {0, 0, 1, 1}, {0, 0, 640, 480}},
    {"limited_to_the_image", {100, 100}, {0.9, 0.9, 0.5, 0.5}, {90, 90, 10, 10}},
    {"negative_width", {100, 100}, {0.75, 0, -0.5, 1}, {25, 0, 50, 100}},
    {"thinner_than_a_pixel", {100, 100}, {0.505, 0, 0.001, 1}, {50, 0, 1, 100}},
    {"wholly_left_of_the_image", {100, 100}, {-0.5, 0, 0.25, 1}, {}},
    {"empty", {100, 100}, {0.5, 0.5, 0, 0}, {}},
};
INSTANTIATE_TEST_SUITE_P(Rectangles, ImageCropper, testing::ValuesIn(kCropperCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ImageCropperFiles, ArePrivateNewAndUnorientedPngs) {
  // A turned JPEG is cut as it is shown: upright.
  const QUrl file = annotationtest::writeFile(
      QStringLiteral("turned.jpg"), annotationtest::jpegWithOrientation(annotationtest::quadrants(80, 40), 6));
  const QImage upright = ScreenshotImageLoader::fullResolutionImage(file);
  ASSERT_EQ(upright.size(), QSize(40, 80));
  const auto top = AnnotationImageCropper::crop(file, QRectF(0, 0, 1, 0.5));
  ASSERT_TRUE(top.ok()) << top.errorMessage().toStdString();
  EXPECT_EQ(top->pixelSize, QSize(40, 40));
  QImageReader reader(top->url.toLocalFile());
  EXPECT_EQ(reader.format(), QByteArray("png"));
  EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
  EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32),
            upright.copy(0, 0, 40, 40).convertToFormat(QImage::Format_RGB32));

  const QString name = top->url.fileName();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Glimmora_Crop_[0-9A-F]{8}\\.png$")).match(name).hasMatch())
      << name.toStdString();
  EXPECT_EQ(QFileInfo(top->url.toLocalFile()).absolutePath(), AppPaths::temporaryDirectory());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(top->url.toLocalFile()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const auto again = AnnotationImageCropper::crop(file, QRectF(0, 0, 1, 0.5));
  ASSERT_TRUE(again.ok());
  EXPECT_NE(again->url, top->url);
  EXPECT_FALSE(
      AnnotationImageCropper::crop(annotationtest::writeFile(QStringLiteral("text.png"), "words"), QRectF(0, 0, 1, 1)));
}

// MARK: crop in the editor model

// What the editor shows: the image's size and how many shapes lie on it.
struct CropState {
  QSize image;
  qsizetype shapes;
  bool operator==(const CropState &) const = default;
};

void PrintTo(const CropState &state, std::ostream *os) {
  *os << state.image.width() << "x" << state.image.height() << " with " << state.shapes << " shapes";
}

class ModelCrop : public ModelFixture {
protected:
  QUrl open(QSize size, const QList<Engine::AnnoShape> &shapes = {}) {
    const QUrl capture = importCapture(annotationtest::quadrants(size.width(), size.height()));
    loadNow(capture);
    model->engine().replaceDocument(shapes, {});
    return capture;
  }
  void crop(const QRectF &rect) {
    model->beginCropping();
    model->setCropRect(rect);
    model->applyCrop();
  }
  // A rectangle dragged on the image shown at one view point a pixel.
  void draw(QPointF from, QPointF to) {
    const QRectF frame(QPointF(0, 0), QSizeF(model->imageSize()));
    model->selectTool(Engine::AnnotationTool::rectangle);
    model->beginInteraction(from, frame, frame);
    model->updateInteraction(to, frame, frame);
    model->endInteraction(to, frame, frame);
  }
  CropState state() const { return {model->imageSize(), model->engine().document().shapes().size()}; }
};


struct HandleCase {
  const char *name;
  QSize image;
  CropAspectRatio aspect;
  QRectF start;
  CropHandle handle;
  QPointF to;
  Qt::KeyboardModifiers keys;
  QRectF expected;
};
class CropHandles : public ModelCrop, public testing::WithParamInterface<HandleCase> {};
TEST_P(CropHandles, MoveTheRectangleByTheRules) {
  const HandleCase &row = GetParam();
  open(row.image);
  model->beginCropping();
  model->setCropAspect(row.aspect);
  model->setCropRect(row.start);
  keys.held = row.keys;
  model->updateCrop(row.handle, row.to);
  EXPECT_RECT_NEAR(model->cropRect(), row.expected);
}
const HandleCase kHandleCases[] = {
    {"corner_anchored",
     {1000, 500},
     CropAspectRatio::freeform,
     {0.2, 0.2, 0.6, 0.6},
     CropHandle::topLeft,
     {0.1, 0.05},
     {},
     {0.1, 0.05, 0.7, 0.75}},
    {"edge_stops_at_minimum",
     {1000, 500},
     CropAspectRatio::freeform,
     {0.2, 0.2, 0.6, 0.6},
     CropHandle::left,
     {0.9, 0.5},
     {},
     {0.776, 0.2, 0.024, 0.6}},
    {"square_on_wide_image",
     {1000, 500},
     CropAspectRatio::square,
     {0, 0, 0.5, 1},
     CropHandle::bottomRight,
     {0.8, 0.9},
     {},
     {0, 0, 0.45, 0.9}},
    {"minimum_of_a_100_pixel_image",
     {100, 100},
     CropAspectRatio::freeform,
     {0.2, 0.2, 0.6, 0.6},
     CropHandle::right,
     {0, 0.5},
     {},
     {0.2, 0.2, 0.24, 0.6}},
    {"minimum_floor_of_a_wide_image",
     {4000, 100},
     CropAspectRatio::freeform,
     {0.2, 0.2, 0.6, 0.6},
     CropHandle::right,
     {0, 0.5},
     {},
     {0.2, 0.2, 0.01, 0.6}},
    {"minimum_ceiling_of_a_narrow_image",
     {40, 100},
     CropAspectRatio::freeform,
     {0.2, 0.2, 0.6, 0.6},
     CropHandle::right,
     {0, 0.5},
     {},
     {0.2, 0.2, 0.5, 0.6}},
    {"point_outside_is_on_the_border",
     {1000, 500},
     CropAspectRatio::freeform,
     {0.2, 0.2, 0.6, 0.6},
     CropHandle::bottomRight,
     {3, -2},
     {},
     {0.2, 0.2, 0.8, 0.048}},
    {"option_keeps_the_centre",
     {1000, 1000},
     CropAspectRatio::freeform,
     {0.3, 0.4, 0.2, 0.2},
     CropHandle::topLeft,
     {-5, -5},
     Qt::AltModifier,
     {0, 0, 0.8, 1}},
    {"command_and_shift_centre",
     {1000, 1000},
     CropAspectRatio::freeform,
     {0.4, 0.4, 0.2, 0.2},
     CropHandle::right,
     {0.7, 0.5},
     Qt::ControlModifier | Qt::ShiftModifier,
     {0.3, 0.4, 0.4, 0.2}},
    {"command_alone_anchors",
     {1000, 1000},
     CropAspectRatio::freeform,
     {0.4, 0.4, 0.2, 0.2},
     CropHandle::right,
     {0.7, 0.5},
     Qt::ControlModifier,
     {0.4, 0.4, 0.3, 0.2}},
    {"shift_alone_anchors",
     {1000, 1000},
     CropAspectRatio::freeform,
     {0.4, 0.4, 0.2, 0.2},
     CropHandle::right,
     {0.7, 0.5},
     Qt::ShiftModifier,
     {0.4, 0.4, 0.3, 0.2}},
};
INSTANTIATE_TEST_SUITE_P(Drags, CropHandles, testing::ValuesIn(kHandleCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModelCrop, ApplyingMovesShapesWithThePixelsAndUndoBringsEverythingBack) {
  const QUrl capture = open({1000, 800}, {rectangle("inside", 300, 250, 40, 30), rectangle("outside", 10, 10, 20, 20)});
  EXPECT_TRUE(model->engine().document().setBinding(binding("inside", "outside", Engine::ArrowTerminal::end)));
  const auto originalShapes = model->engine().document().shapes();
  crop({0.25, 0.25, 0.5, 0.5});
  EXPECT_FALSE(model->isCropping());
  EXPECT_EQ(model->imageSize(), QSize(500, 400));
  EXPECT_EQ(model->previewImage().size(), QSize(500, 400));
  EXPECT_EQ(model->engine().viewport.imageSize, QSizeF(500, 400));
  const Engine::AnnoShape *inside = model->engine().document().shape(sid("inside"));
  EXPECT_EQ(inside->x, 50);
  EXPECT_EQ(inside->y, 50);
  EXPECT_EQ(inside->as<Engine::GeoProps>()->w, 40);
  const Engine::AnnoShape *outside = model->engine().document().shape(sid("outside"));
  EXPECT_EQ(outside->x, -240);
  EXPECT_EQ(outside->y, -190);
  EXPECT_NE(model->baseImageURL(), capture);
  EXPECT_FALSE(model->engine().undoStack().canUndo());
  EXPECT_TRUE(model->hasUnsavedChanges());

  // Shape edits after the crop are undone first, then the crop.
  model->engine().setSelectedIds({sid("inside")});
  model->setSwatch(Engine::Swatches::pink());
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(500, 400));
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(1000, 800));
  EXPECT_EQ(model->engine().document().shapes(), originalShapes);
  EXPECT_EQ(model->engine().document().bindings().size(), 1);
  EXPECT_EQ(model->previewImage().size(), QSize(1000, 800));

  // Redo cuts nothing new.
  const qsizetype crops = temporaryFiles(QStringLiteral("Glimmora_Crop_")).size();
  model->redo();
  EXPECT_EQ(model->imageSize(), QSize(500, 400));
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), crops);
}

// Every crop and crop step replaces the document, and with it the shape history.
TEST_F(ModelCrop, ShapeEditsMadeBeforeACropAreNotUndoneOnceItIsApplied) {
  open({400, 300});
  draw({20, 20}, {60, 60});
  crop({0, 0, 0.5, 1});
  draw({100, 100}, {150, 150});
  ASSERT_EQ(state(), (CropState{{200, 300}, 2}));

  const CropState undone[] = {{{200, 300}, 1}, {{400, 300}, 1}, {{400, 300}, 1}};
  for (const CropState &expected : undone) {
    model->undo();
    EXPECT_EQ(state(), expected);
  }
  // The second rectangle's redo went when the crop undo replaced the document.
  const CropState redone[] = {{{200, 300}, 1}, {{200, 300}, 1}};
  for (const CropState &expected : redone) {
    model->redo();
    EXPECT_EQ(state(), expected);
  }
  EXPECT_FALSE(model->errorMessage().has_value());
}

TEST_F(ModelCrop, AnEditAfterACropUndoKeepsTheCropRedoAndGoesOntoTheCropUndo) {
  const qsizetype cropsBefore = temporaryFiles(QStringLiteral("Glimmora_Crop_")).size();
  open({400, 300});
  draw({10, 10}, {50, 50});
  crop({0, 0, 0.5, 1});
  model->undo();
  ASSERT_EQ(state(), (CropState{{400, 300}, 1}));
  draw({300, 20}, {360, 60});

  // The cropped state as it was undone, without the rectangle drawn since.
  model->redo();
  EXPECT_EQ(state(), (CropState{{200, 300}, 1}));
  EXPECT_EQ(model->engine().document().shapes().first().x, 10);
  EXPECT_FALSE(model->engine().undoStack().canUndo());
  model->undo();
  EXPECT_EQ(state(), (CropState{{400, 300}, 2}));
  EXPECT_EQ(model->engine().document().shapes().last().x, 300);
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), cropsBefore + 1);
}

TEST_F(ModelCrop, ACropEmptiesTheCropRedoAndLeavesItsFilesUntilTheNextLoad) {
  const qsizetype cropsBefore = temporaryFiles(QStringLiteral("Glimmora_Crop_")).size();
  open({400, 300});
  crop({0, 0, 0.5, 1});
  model->undo();
  crop({0, 0, 1, 0.5});
  ASSERT_EQ(model->imageSize(), QSize(400, 150));
  model->redo();
  EXPECT_EQ(model->imageSize(), QSize(400, 150)) << "the first crop was redone";
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(400, 300));
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(400, 300));
  // The dropped redo state's file goes with the others, not on its own.
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), cropsBefore + 2);
  loadNow(importCapture(annotationtest::quadrants(10, 10), QStringLiteral("next.png")));
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), cropsBefore);
}

struct UnkeptCase {
  const char *name;
  bool undoneBeforeTheCommit;  // the failing step is then a redo
  const char *message;
  CropState stays;
  CropState reached;
};
class UnkeptCropState : public ModelCrop, public testing::WithParamInterface<UnkeptCase> {};

// After a commit the image shown is the history's base image, which a crop
// step copies before it leaves it; here that copy fails.
TEST_P(UnkeptCropState, LeavesTheCropHistoryAsItWas) {
  const UnkeptCase &c = GetParam();
  open({400, 300});
  crop({0, 0, 0.5, 1});
  if (c.undoneBeforeTheCommit) {
    model->undo();
    draw({10, 10}, {50, 50});  // something to commit
  }
  ASSERT_TRUE(commit().ok());
  const QString base = model->baseImageURL()->toLocalFile();
  const QString aside = base + QStringLiteral(".aside");
  ASSERT_TRUE(QFile::rename(base, aside));
  const auto step = [&] { c.undoneBeforeTheCommit ? model->redo() : model->undo(); };
  const auto stepBack = [&] { c.undoneBeforeTheCommit ? model->undo() : model->redo(); };

  step();
  EXPECT_EQ(model->errorMessage(), QString::fromUtf8(c.message));
  EXPECT_EQ(state(), c.stays);
  ASSERT_TRUE(QFile::rename(aside, base));
  step();
  EXPECT_EQ(state(), c.reached);
  stepBack();
  EXPECT_EQ(state(), c.stays) << "the state left was not kept";
  stepBack();
  EXPECT_EQ(state(), c.stays) << "the history grew";
}

const UnkeptCase kUnkeptCases[] = {
    {"CropUndo", false, "Unable to preserve the image for crop redo.", {{200, 300}, 0}, {{400, 300}, 0}},
    {"CropRedo", true, "Unable to preserve the image for crop undo.", {{400, 300}, 1}, {{200, 300}, 0}},
};
INSTANTIATE_TEST_SUITE_P(Steps, UnkeptCropState, testing::ValuesIn(kUnkeptCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CropHistory, IsAnUndoStackOfItsOwnWithStepsNamedCrop) {
  const QUrl image = annotationtest::writeImage(QStringLiteral("named.png"), annotationtest::quadrants(200, 100));
  AnnotationCrop crop;
  crop.begin();
  crop.setRect({0, 0, 0.5, 1});
  const AnnotationCrop::Step cut = crop.apply({image, {200, 100}, {}, {}});
  ASSERT_TRUE(cut.ok() && cut.value());
  EXPECT_EQ(crop.history().undoActionName(), QStringLiteral("Crop"));
  const AnnotationCrop::Step back = crop.undoCrop(*cut.value());
  ASSERT_TRUE(back.ok() && back.value());
  EXPECT_EQ(back.value()->imageSize, QSize(200, 100));
  EXPECT_FALSE(crop.history().canUndo());
  EXPECT_EQ(crop.history().redoActionName(), QStringLiteral("Crop"));
  crop.removeOwnedCropFiles();
}

TEST_F(ModelCrop, RectanglesThatCutNothingOnlyLeaveCropMode) {
  open({200, 100});
  const auto base = model->baseImageURL();
  crop({0.0004, 0, 0.9995, 1});
  EXPECT_FALSE(model->isCropping());
  EXPECT_EQ(model->baseImageURL(), base);
  EXPECT_EQ(model->imageSize(), QSize(200, 100));
  crop({0.5, 0.5, 0, 0.3});
  EXPECT_EQ(model->imageSize(), QSize(200, 100));
  EXPECT_FALSE(model->errorMessage().has_value());
}

TEST_F(ModelCrop, ANegativeWidthCropsTheSameArea) {
  open({200, 100});
  crop({0.75, 0, -0.5, 1});
  EXPECT_EQ(model->imageSize(), QSize(100, 100));
  const QImage expected = annotationtest::quadrants(200, 100).copy(50, 0, 100, 100);
  EXPECT_EQ(QImage(model->baseImageURL()->toLocalFile()).convertToFormat(QImage::Format_RGB32), expected);
}

TEST_F(ModelCrop, UndoAndRedoDoNothingWhileCropping) {
  open({200, 100});
  crop({0, 0, 0.5, 0.5});
  model->beginCropping();
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(100, 50));
  model->cancelCrop();
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(200, 100));
}

TEST_F(ModelCrop, SnapshotsCopyTheCaptureOnceAndLoadingDeletesEveryFile) {
  const qsizetype snapshotsBefore = temporaryFiles(QStringLiteral("Glimmora_CropSnapshot_")).size();
  const qsizetype cropsBefore = temporaryFiles(QStringLiteral("Glimmora_Crop_")).size();
  open({400, 400});
  crop({0, 0, 0.5, 0.5});
  crop({0, 0, 0.5, 0.5});
  EXPECT_EQ(model->imageSize(), QSize(100, 100));
  model->undo();
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(400, 400));
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_CropSnapshot_")).size(), snapshotsBefore + 1);
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), cropsBefore + 2);

  loadNow(importCapture(annotationtest::quadrants(10, 10), QStringLiteral("next.png")));
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_CropSnapshot_")).size(), snapshotsBefore);
  EXPECT_EQ(temporaryFiles(QStringLiteral("Glimmora_Crop_")).size(), cropsBefore);
}

TEST_F(ModelCrop, EnteringCropMode) {
  // Nothing loaded: no size, no crop mode.
  model->beginCropping();
  EXPECT_FALSE(model->isCropping());

  open({200, 100});
  model->setCropAspect(CropAspectRatio::square);
  EXPECT_EQ(model->cropAspect(), CropAspectRatio::square);
  EXPECT_EQ(model->cropRect(), QRectF(0, 0, 1, 1));
  model->selectTool(Engine::AnnotationTool::text);
  model->engine().createText({20, 20});
  ASSERT_TRUE(model->engine().editingTextId().has_value());
  model->beginCropping();
  EXPECT_TRUE(model->isCropping());
  EXPECT_EQ(model->cropAspect(), CropAspectRatio::freeform);
  EXPECT_FALSE(model->engine().editingTextId().has_value());
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());  // the empty text is gone

  // An aspect in crop mode fits the rectangle; reset keeps the aspect.
  model->setCropAspect(CropAspectRatio::square);
  EXPECT_RECT_NEAR(model->cropRect(), QRectF(0.25, 0, 0.5, 1));
  EXPECT_EQ(model->cropPixelSize(), QSize(100, 100));
  model->setCropRect({0, 0, 0.2, 0.2});
  model->resetCrop();
  EXPECT_RECT_NEAR(model->cropRect(), QRectF(0.25, 0, 0.5, 1));
  model->cancelCrop();
  EXPECT_FALSE(model->isCropping());
  EXPECT_EQ(model->cropAspect(), CropAspectRatio::freeform);
}

// Crop state lives in its own object; observers hear of each change once.
TEST_F(ModelCrop, CropStateIsAnnouncedWhenItChanges) {
  open({1000, 500});
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  model->beginCropping();
  auto heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::isCropping), 1);
  EXPECT_EQ(heard.value(Property::cropRect), 0);  // already the whole image

  spy.clear();
  model->setCropAspect(CropAspectRatio::square);
  model->setCropAspect(CropAspectRatio::square);
  heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::cropAspect), 1);
  EXPECT_EQ(heard.value(Property::cropRect), 1);

  spy.clear();
  model->applyCrop();
  heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::cropHistory), 1);
  EXPECT_EQ(heard.value(Property::isCropping), 1);
  EXPECT_EQ(heard.value(Property::cropAspect), 1);
  EXPECT_EQ(heard.value(Property::imageSize), 1);
  EXPECT_EQ(model->imageSize(), QSize(500, 500));

  spy.clear();
  model->undo();
  model->undo();  // nothing left to undo
  heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::cropHistory), 1);
  EXPECT_EQ(heard.value(Property::imageSize), 1);
  EXPECT_EQ(heard.value(Property::isCropping), 0);
}

TEST_F(ModelCrop, ACropAloneIsCommittedAndAnUndoneOneIsNot) {
  const QUrl capture = open({200, 100});
  crop({0, 0, 0.5, 1});
  const AnnotationCommitResult result = commit();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(committed(result), capture);
  EXPECT_EQ(ScreenshotImageLoader::imageSize(capture), QSize(100, 100));
  EXPECT_EQ(ScreenshotImageLoader::imageSize(baseOf(capture)), QSize(100, 100));

  const QUrl other = importCapture(annotationtest::quadrants(200, 100), QStringLiteral("other.png"));
  loadNow(other);
  crop({0, 0, 0.5, 1});
  model->undo();
  EXPECT_EQ(model->imageSize(), QSize(200, 100));
  const AnnotationCommitResult nothing = commit();
  EXPECT_TRUE(nothing.ok());
  EXPECT_FALSE(committed(nothing).has_value());
  EXPECT_FALSE(exists(sidecarOf(other)));
}

TEST_F(ModelCrop, AnOrientedCaptureIsCroppedAsItIsShown) {
  const QUrl file = annotationtest::writeFile(
      QStringLiteral("turned.jpg"), annotationtest::jpegWithOrientation(annotationtest::quadrants(80, 40), 6));
  const QUrl capture = store->importScreenshot(file, std::nullopt, std::nullopt);
  const QImage upright = ScreenshotImageLoader::fullResolutionImage(capture);
  loadNow(capture);
  model->engine().replaceDocument({rectangle("box", 10, 50, 10, 10)}, {});
  crop({0, 0.5, 1, 0.5});
  EXPECT_EQ(model->imageSize(), QSize(40, 40));
  EXPECT_EQ(model->engine().document().shape(sid("box"))->y, 10);
  EXPECT_EQ(QImage(model->baseImageURL()->toLocalFile()).convertToFormat(QImage::Format_RGB32),
            upright.copy(0, 40, 40, 40).convertToFormat(QImage::Format_RGB32));
}

// MARK: zoom commands

namespace {
AnnotationCanvasViewport::Layout layout(double displayScale, QSizeF canvas = {2000, 1000}) {
  AnnotationCanvasViewport::Layout l;
  l.canvasSize = canvas;
  l.viewportSize = {1000, 800};
  l.displayScale = displayScale;
  l.fitInsets = {20, 85};
  l.topReserve = 50;
  l.bottomReserve = 100;
  return l;
}
}  // namespace

class ModelZoom : public ModelFixture {
protected:
  void configure(double displayScale, double scale) {
    AnnotationCanvasViewport viewport;
    viewport.configure(layout(displayScale));
    viewport.scale = scale;
    viewport.isFitting = false;
    model->setCanvasViewport(viewport);
  }
  double scale() const { return model->canvasViewport().scale; }
};

TEST_F(ModelZoom, StepsStopAtTheBounds) {
  configure(2, 1);
  model->zoomIn();
  EXPECT_DOUBLE_EQ(scale(), 1.25);
  EXPECT_FALSE(model->canvasViewport().isFitting);
  configure(2, 4.5);
  model->zoomIn();
  EXPECT_DOUBLE_EQ(scale(), 5);
  model->beginCanvasPinch({500, 400}, model->canvasViewport());
  ASSERT_TRUE(model->canvasViewport().pinch.has_value());
  model->zoomIn();
  EXPECT_DOUBLE_EQ(scale(), 5);
  EXPECT_FALSE(model->canvasViewport().pinch.has_value());
  configure(2, 0.06);
  model->zoomOut();
  EXPECT_DOUBLE_EQ(scale(), 0.05);
}

TEST_F(ModelZoom, UnusableFactorsChangeNothingButStillNotify) {
  configure(1, 2);
  const AnnotationCanvasViewport before = model->canvasViewport();
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  for (const double factor : {0.0, -1.0, double(INFINITY), double(NAN)}) model->zoomBy(factor, {10, 10});
  EXPECT_EQ(model->canvasViewport(), before);
  EXPECT_EQ(spy.count(), 4);
  model->zoomBy(2, {500, 400});
  EXPECT_DOUBLE_EQ(scale(), 4);
}

TEST_F(ModelZoom, PercentagesAreOfDevicePixels) {
  configure(2, 1);
  model->setZoomPercent(100);
  EXPECT_DOUBLE_EQ(scale(), 0.5);
  configure(1, 3);
  model->setZoomPercent(100);
  EXPECT_DOUBLE_EQ(scale(), 1);
  model->resetZoom();
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  model->setZoomPercent(100);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_FALSE(model->canvasViewport().layout.has_value());
}

TEST_F(ModelZoom, FittingCentresInTheBandBetweenTheReserves) {
  configure(1, 3);
  model->fitCanvas();
  EXPECT_DOUBLE_EQ(scale(), 0.48);
  EXPECT_DOUBLE_EQ(model->canvasViewport().origin.x(), 20);
  EXPECT_DOUBLE_EQ(model->canvasViewport().origin.y(), 135);
  EXPECT_TRUE(model->canvasViewport().isFitting);

  model->resetZoom();
  AnnotationCanvasViewport pinched;
  pinched.pinch = AnnotationCanvasViewport::Pinch{};
  pinched.isFitting = false;
  model->setCanvasViewport(pinched);
  model->fitCanvas();
  EXPECT_TRUE(model->canvasViewport().isFitting);
  EXPECT_FALSE(model->canvasViewport().pinch.has_value());
  EXPECT_DOUBLE_EQ(scale(), 1);
}

TEST_F(ModelZoom, PinchLimitsReachTheCurrentScale) {
  configure(2, 6);
  model->beginCanvasPinch({500, 400}, model->canvasViewport());
  ASSERT_TRUE(model->canvasViewport().pinch.has_value());
  EXPECT_DOUBLE_EQ(model->canvasViewport().pinch->lowerLimit, 0.05);
  EXPECT_DOUBLE_EQ(model->canvasViewport().pinch->upperLimit, 6);
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  model->endCanvasPinch();
  model->endCanvasPinch();
  EXPECT_EQ(spy.count(), 1);
}

TEST(AnnotationCanvasViewport, IgnoresUnusableLayoutsAndKeepsPinchesOfTheSameOne) {
  AnnotationCanvasViewport viewport;
  for (auto broken : {layout(1, {0, 100}), layout(NAN), layout(INFINITY)}) {
    viewport.configure(broken);
    EXPECT_EQ(viewport, AnnotationCanvasViewport());
  }
  viewport.configure(layout(1));
  viewport.beginPinch({500, 400});
  viewport.configure(layout(1));
  EXPECT_TRUE(viewport.pinch.has_value());
  viewport.configure(layout(2));
  EXPECT_FALSE(viewport.pinch.has_value());
}

TEST(AnnotationCanvasViewport, TheFixedPointOfAZoomLiesOnTheVisibleCanvas) {
  AnnotationCanvasViewport viewport;
  viewport.configure(layout(1, {800, 600}));
  // Fitted at 0.8: the canvas covers (180, 135) to (820, 615).
  ASSERT_DOUBLE_EQ(viewport.scale, 0.8);
  EXPECT_EQ(viewport.visibleAnchor({0, 145}), QPointF(180, 145));
  EXPECT_EQ(viewport.visibleAnchor({900, 900}), QPointF(820, 615));
  EXPECT_EQ(viewport.visibleAnchor({NAN, 0}), QPointF(500, 400));
  // A canvas point under the anchor stays under it.
  const QPointF anchor(600, 450);
  const QPointF canvasPoint = (anchor - viewport.origin) / viewport.scale;
  viewport.zoom(4, anchor);
  EXPECT_FALSE(viewport.isFitting);
  EXPECT_DOUBLE_EQ(viewport.scale, 4);
  EXPECT_NEAR(viewport.origin.x() + canvasPoint.x() * 4, anchor.x(), 1e-9);
  EXPECT_NEAR(viewport.origin.y() + canvasPoint.y() * 4, anchor.y(), 1e-9);
  // Scrolled out of view: the viewport's centre.
  viewport.origin = {5000, 5000};
  EXPECT_EQ(viewport.visibleAnchor({10, 10}), QPointF(500, 400));
}
