#include "AnnotationBuilders.h"
#include "ModelFixture.h"
#include "support/ReferenceImage.h"
#include "annotation/render/AnnotationRenderer.h"

#include <QImage>
#include <QJsonDocument>
#include <QPromise>

#include <cmath>

using namespace annotationtest;

namespace {

QImage pixels(const QUrl &file) { return QImage(file.toLocalFile()).convertToFormat(QImage::Format_ARGB32); }

QJsonObject readJson(const QUrl &file) {
  QFile f(file.toLocalFile());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

const QList<Engine::AnnoShape> kEveryKind{
    rectangle("box", 20, 20, 120, 60),
    ellipse("ring", 180, 30, 80, 50),
    arrow("arrow", 40, 150, {150, 40, 1}),
    freehand("ink", 200, 120, {{0, 0, 0.5}, {20, 10, 0.5}, {40, 30, 0.5}, {60, 25, 0.5}}),
    text("label", 30, 220, "Hello"),
    numbered("one", 280, 200),
    redaction("hide", 150, 200, 80, 40),
    highlight("mark", 10, 100, 60, 30),
};

}  // namespace

class ModelCommit : public ModelFixture {
protected:
  // A new model whose renderings finish when the test finishes the promise.
  std::shared_ptr<QPromise<Result<QUrl>>> renderWhenTold() {
    model = makeModel(heldRendering);
    return heldRendering.pending;
  }
  void addShapes(const QList<Engine::AnnoShape> &shapes) {
    model->engine().markUndo();
    for (const Engine::AnnoShape &shape : shapes) model->engine().document().add(shape);
    model->engine().onChange();
  }
  // Commits one rectangle on the capture and gives the rendered pixels.
  QImage commitOneRectangle(const QUrl &capture) {
    loadNow(capture);
    addShapes({rectangle("old", 10, 10, 60, 40)});
    EXPECT_TRUE(commit().ok());
    return pixels(capture);
  }
  static AnnotationCommitResult commitOn(AnnotationEditorModel &editor) {
    QFuture<AnnotationCommitResult> future = editor.commitEdits();
    EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
    return future.isFinished() ? future.result() : AnnotationCommitResult(Failure(QStringLiteral("The commit did not finish.")));
  }
  // A new shape committed over a capture whose pixels hold an earlier edit:
  // those pixels become the base, the sidecar holds the new shape alone, and
  // the capture shows it drawn once over them.
  void expectNewShapeDrawnOverFlattenedPixels(AnnotationEditorModel &editor, const QUrl &capture,
                                              const QImage &flattened) {
    editor.engine().document().add(rectangle("new", 90, 50, 30, 30));
    editor.engine().onChange();
    ASSERT_TRUE(commitOn(editor).ok());
    EXPECT_EQ(pixels(baseOf(capture)), flattened);
    const auto document = AnnotationDocument::readSidecar(capture);
    ASSERT_TRUE(document.ok()) << document.errorMessage().toStdString();
    ASSERT_EQ(document->shapes.size(), 1);
    EXPECT_EQ(document->shapes.first().id, sid("new"));
    EXPECT_EQ(pixels(capture),
              AnnotationRenderer::render(baseOf(capture), document->shapes, {}).value().convertToFormat(QImage::Format_ARGB32));
  }

  testsupport::HeldAnnotationRendering heldRendering;
  testsupport::FailingAnnotationRendering failingRendering{ScreenshotFileError::corruptFile({})};
  testsupport::CancelledAnnotationRendering cancelledRendering;
};

TEST_F(ModelCommit, NothingToSaveWritesNothing) {
  const QUrl capture = importCapture(annotationtest::quadrants(200, 120));
  loadNow(capture);
  const AnnotationCommitResult result = commit();
  EXPECT_TRUE(result.ok());
  EXPECT_FALSE(committed(result).has_value());
  EXPECT_FALSE(exists(sidecarOf(capture)));
  EXPECT_FALSE(exists(baseOf(capture)));
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_FALSE(model->isCommitting());
}

TEST_F(ModelCommit, NoCaptureOpenReturnsNothing) {
  const AnnotationCommitResult result = commit();
  EXPECT_TRUE(result.ok());
  EXPECT_FALSE(committed(result).has_value());
  EXPECT_FALSE(model->isCommitting());
}

// The main road: edit, commit, close, reopen, take back.
TEST_F(ModelCommit, ShapesOfEveryKindSurviveACommitAndComeBackWithTheSamePixels) {
  const QImage original = annotationtest::quadrants(360, 260);
  const QUrl capture = importCapture(original);
  const QImage originalPixels = pixels(capture);
  loadNow(capture);
  addShapes(kEveryKind);
  EXPECT_TRUE(model->engine().document().setBinding(binding("arrow", "box", Engine::ArrowTerminal::start)));
  model->engine().onChange();
  ASSERT_TRUE(model->hasUnsavedChanges());

  const AnnotationCommitResult result = commit();
  ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
  EXPECT_EQ(committed(result), capture);
  EXPECT_FALSE(model->hasUnsavedChanges());
  EXPECT_EQ(model->baseImageURL(), baseOf(capture));

  // Beside the capture: "<name>.base.png" with the unedited pixels and "<name>.png.glimmora".
  EXPECT_EQ(baseOf(capture).fileName(), capture.fileName().chopped(4) + QStringLiteral(".base.png"));
  EXPECT_EQ(sidecarOf(capture).fileName(), capture.fileName() + QStringLiteral(".glimmora"));
  EXPECT_EQ(pixels(baseOf(capture)), originalPixels);
  const QJsonObject sidecar = readJson(sidecarOf(capture));
  EXPECT_EQ(sidecar.value(QStringLiteral("version")).toInteger(), 2);
  EXPECT_EQ(sidecar.value(QStringLiteral("baseImageFileName")).toString(), baseOf(capture).fileName());
  EXPECT_TRUE(isEdited(capture));
  const QImage rendered = pixels(capture);
  EXPECT_NE(rendered, originalPixels);
  EXPECT_TRUE(testsupport::matchesReference(rendered, QStringLiteral("annotation/committed_every_kind"), {2, 0}));

  model->releaseEditorResources();
  AnnotationEditorModel reopened = newModel();
  reopened.load(capture, {});
  EXPECT_EQ(reopened.baseImageURL(), baseOf(capture));
  EXPECT_EQ(reopened.engine().document().shapes(), kEveryKind);
  EXPECT_EQ(reopened.engine().document().bindings().size(), 1);
  EXPECT_FALSE(reopened.hasUnsavedChanges());
  const QImage again = AnnotationRenderer::render(*reopened.baseImageURL(), reopened.engine().document().shapes(),
                                                  reopened.engine().document().bindings())
                           .value()
                           .convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(again, rendered);

  // Everything taken off again: the unedited image comes back and the edit is forgotten.
  QSet<Engine::AnnoShapeID> ids;
  for (const Engine::AnnoShape &shape : reopened.engine().document().shapes()) ids.insert(shape.id);
  reopened.engine().setSelectedIds(ids);
  reopened.deleteSelectedAnnotation();
  const AnnotationCommitResult revert = commitOn(reopened);
  ASSERT_TRUE(revert.ok());
  EXPECT_EQ(committed(revert), capture);
  EXPECT_EQ(reopened.baseImageURL(), capture);
  EXPECT_FALSE(reopened.hasUnsavedChanges());
  EXPECT_EQ(pixels(capture), originalPixels);
  EXPECT_FALSE(exists(baseOf(capture)));
  EXPECT_FALSE(exists(sidecarOf(capture)));
  EXPECT_FALSE(isEdited(capture));
}

TEST_F(ModelCommit, ABackgroundAloneIsCommitted) {
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  AnnotationBackgroundSettings look;
  look.border.isEnabled = true;
  ASSERT_TRUE(model->setBackgroundSettings(look));
  ASSERT_TRUE(model->hasUnsavedChanges());
  const AnnotationCommitResult result = commit();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(committed(result), capture);
  EXPECT_TRUE(exists(sidecarOf(capture)));
  model->releaseEditorResources();
  loadNow(capture);
  EXPECT_TRUE(model->backgroundSettings().border.isEnabled);
}

TEST_F(ModelCommit, ASecondCommitWhileOneRunsIsRefused) {
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  QFuture<AnnotationCommitResult> first = model->commitEdits();
  EXPECT_TRUE(model->isCommitting());
  QFuture<AnnotationCommitResult> second = model->commitEdits();
  ASSERT_TRUE(second.isFinished());
  ASSERT_FALSE(second.result().ok());
  EXPECT_EQ(second.result().error().kind<AnnotationCommitError>(),
            AnnotationCommitError::userCancelled);
  ASSERT_TRUE(testsupport::waitUntil([&] { return first.isFinished(); }));
  EXPECT_TRUE(first.result().ok());
  EXPECT_EQ(committed(first.result()), capture);
  EXPECT_FALSE(model->isCommitting());
}

TEST_F(ModelCommit, OnlyRealEditsCountAsUnsaved) {
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  ASSERT_TRUE(commit().ok());
  ASSERT_FALSE(model->hasUnsavedChanges());
  model->selectTool(Engine::AnnotationTool::arrow);
  model->zoomIn();
  model->engine().setSelectedIds({sid("box")});
  model->setCropAspect(CropAspectRatio::square);
  EXPECT_FALSE(model->hasUnsavedChanges());
  model->engine().document().update(sid("box"), [](Engine::AnnoShape &shape) { shape.x += 1; });
  EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(ModelCommit, ANumberThatIsNotFiniteIsRefusedBeforeAnythingIsWritten) {
  model = makeModel(failingRendering);
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  model->engine().document().update(sid("box"), [](Engine::AnnoShape &shape) { shape.y = std::nan(""); });
  const AnnotationCommitResult result = commit();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<AnnotationCommitError>(), AnnotationCommitError::notFinite);
  EXPECT_EQ(result.errorMessage(),
            QStringLiteral("The annotation holds a number that is not finite at shapes[0].y."));
  EXPECT_EQ(failingRendering.renders, 0);
  EXPECT_FALSE(exists(sidecarOf(capture)));
  EXPECT_FALSE(model->isCommitting());

  // Where such numbers arise, they are refused.
  EXPECT_FALSE(model->setStrokeWidth(INFINITY));
  EXPECT_FALSE(model->setRedactionDensity(std::nan("")));
  EXPECT_FALSE(model->setTextFontSize(-INFINITY));
  AnnotationBackgroundSettings look;
  look.padding = std::nan("");
  EXPECT_FALSE(model->setBackgroundSettings(look));
  EXPECT_EQ(model->strokeWidth(), 4);
  EXPECT_EQ(model->backgroundSettings(), AnnotationBackgroundSettings());
}

TEST_F(ModelCommit, FailuresReachTheCallerAndKeepTheEditUnsaved) {
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  // The history cannot put a file where a folder stands.
  ASSERT_TRUE(QDir().mkpath(path(sidecarOf(capture))));
  const QImage before = pixels(capture);
  const AnnotationCommitResult result = commit();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<AnnotationCommitError>(), AnnotationCommitError::fileError);
  EXPECT_FALSE(model->isCommitting());
  EXPECT_TRUE(model->hasUnsavedChanges());
  EXPECT_EQ(model->baseImageURL(), capture);
  EXPECT_EQ(pixels(capture), before);
  EXPECT_FALSE(exists(baseOf(capture)));
}

TEST_F(ModelCommit, EditsMadeWhileRenderingStayUnsaved) {
  auto pending = renderWhenTold();
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  QFuture<AnnotationCommitResult> future = model->commitEdits();
  addShapes({rectangle("late", 50, 50, 10, 10)});
  const QUrl rendered = annotationtest::writeImage(QStringLiteral("rendered.png"), annotationtest::quadrants(100, 80));
  pending->addResult(Result<QUrl>(rendered));
  pending->finish();
  ASSERT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
  ASSERT_TRUE(future.result().ok());
  EXPECT_TRUE(model->hasUnsavedChanges());
  // The rendering was handed over and its temporary file removed.
  EXPECT_FALSE(exists(rendered));
}

TEST_F(ModelCommit, AModelDestroyedWhileRenderingEndsTheCommitCancelled) {
  auto pending = renderWhenTold();
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  QFuture<AnnotationCommitResult> future = model->commitEdits();
  const QImage before = pixels(capture);
  model.reset();
  const QUrl rendered = annotationtest::writeImage(QStringLiteral("late.png"), annotationtest::quadrants(100, 80));
  pending->addResult(Result<QUrl>(rendered));
  pending->finish();
  ASSERT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }));
  EXPECT_TRUE(future.isCanceled());
  EXPECT_FALSE(exists(sidecarOf(capture)));
  EXPECT_EQ(pixels(capture), before);
}

TEST_F(ModelCommit, ACancelledRenderingIsReportedAsAFileFailure) {
  model = makeModel(cancelledRendering);
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  loadNow(capture);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  const AnnotationCommitResult result = commit();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<AnnotationCommitError>(), AnnotationCommitError::fileError);
  EXPECT_EQ(result.errorMessage(), QStringLiteral("The rendering was cancelled."));
  EXPECT_FALSE(model->isCommitting());
  EXPECT_TRUE(model->hasUnsavedChanges());
}

TEST_F(ModelCommit, ACaptureFromOutsideTheHistoryIsImportedFirst) {
  const QUrl outside = annotationtest::writeImage(QStringLiteral("outside.png"), annotationtest::quadrants(100, 80));
  const QImage originalPixels = pixels(outside);
  loadNow(outside);
  addShapes({rectangle("box", 5, 5, 20, 20)});
  const AnnotationCommitResult result = commit();
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(committed(result).has_value());
  EXPECT_TRUE(store->isInHistory(*committed(result)));
  EXPECT_EQ(model->baseImageURL(), baseOf(*committed(result)));
  EXPECT_EQ(pixels(outside), originalPixels);
  EXPECT_EQ(pixels(baseOf(*committed(result))), originalPixels);
}

// A sidecar whose base image went missing: the capture's pixels already show
// the shapes, so none are loaded, and taking the edit back must not fail.
TEST_F(ModelCommit, WithoutItsBaseImageAnEditIsForgottenAndItsPixelsKept) {
  const QUrl capture = importCapture(annotationtest::quadrants(160, 100));
  const QImage flattened = commitOneRectangle(capture);
  ASSERT_TRUE(QFile::remove(path(baseOf(capture))));
  ASSERT_TRUE(isEdited(capture));

  AnnotationEditorModel reopened = newModel();
  reopened.load(capture, {});
  EXPECT_TRUE(reopened.engine().document().shapes().isEmpty());
  const AnnotationCommitResult result = commitOn(reopened);
  ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
  EXPECT_EQ(committed(result), capture);
  EXPECT_FALSE(exists(sidecarOf(capture)));
  EXPECT_FALSE(exists(baseOf(capture)));
  EXPECT_FALSE(isEdited(capture));
  EXPECT_EQ(pixels(capture), flattened);
  EXPECT_FALSE(reopened.hasUnsavedChanges());
  // A second save has nothing left to do.
  const AnnotationCommitResult again = commitOn(reopened);
  EXPECT_TRUE(again.ok());
  EXPECT_FALSE(committed(again).has_value());
}

TEST_F(ModelCommit, WithoutItsBaseImageNewShapesAreDrawnOnceOverTheCapturesPixels) {
  const QUrl capture = importCapture(annotationtest::quadrants(160, 100));
  const QImage flattened = commitOneRectangle(capture);
  ASSERT_TRUE(QFile::remove(path(baseOf(capture))));
  AnnotationEditorModel reopened = newModel();
  reopened.load(capture, {});
  expectNewShapeDrawnOverFlattenedPixels(reopened, capture, flattened);
}

TEST_F(ModelCommit, AnUnreadableSidecarsEditIsKeptAsTheNewBase) {
  const QUrl capture = importCapture(annotationtest::quadrants(160, 100));
  const QImage unedited = pixels(capture);
  const QImage flattened = commitOneRectangle(capture);
  QFile sidecar(path(sidecarOf(capture)));
  ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate));
  sidecar.write("{ damaged");
  sidecar.close();

  AnnotationEditorModel reopened = newModel();
  reopened.load(capture, {});
  ASSERT_TRUE(reopened.engine().document().shapes().isEmpty());
  // Saving with nothing new changes no file.
  EXPECT_FALSE(committed(commitOn(reopened)).has_value());
  EXPECT_EQ(pixels(capture), flattened);
  EXPECT_EQ(pixels(baseOf(capture)), unedited);
  // The earlier shapes stay visible: the pixels they were baked into become the base.
  expectNewShapeDrawnOverFlattenedPixels(reopened, capture, flattened);
}

TEST_F(ModelCommit, AnOrientedCaptureIsRenderedUpright) {
  const QUrl file = annotationtest::writeFile(
      QStringLiteral("turned.jpg"), annotationtest::jpegWithOrientation(annotationtest::quadrants(80, 40), 6));
  const QUrl capture = store->importScreenshot(file, std::nullopt, std::nullopt);
  loadNow(capture);
  ASSERT_EQ(model->imageSize(), QSize(40, 80));
  Engine::AnnoShape block = rectangle("block", 0, 60, 40, 20, true);
  block.as<Engine::GeoProps>()->swatch = Engine::Swatches::black();
  addShapes({block});
  ASSERT_TRUE(commit().ok());
  const QImage rendered = pixels(capture);
  ASSERT_EQ(rendered.size(), QSize(40, 80));
  EXPECT_LT(qGray(rendered.pixel(20, 70)), 30);  // under the block, at the bottom of the upright image
  EXPECT_GT(qGray(rendered.pixel(20, 10)), 30);  // the top is the capture's own
  EXPECT_TRUE(testsupport::matchesReference(rendered, QStringLiteral("annotation/committed_upright"), {2, 0}));
  model->releaseEditorResources();
  loadNow(capture);
  EXPECT_EQ(model->imageSize(), QSize(40, 80));
  EXPECT_EQ(model->engine().document().shapes(), QList<Engine::AnnoShape>{block});
}

TEST_F(ModelCommit, TheBaseImageIsFoundByTheCapturesNameNeverByTheSidecar) {
  const QUrl capture = importCapture(annotationtest::quadrants(100, 80));
  const QUrl decoy = QUrl::fromLocalFile(QFileInfo(path(capture)).absolutePath() + QStringLiteral("/decoy.png"));
  ASSERT_TRUE(annotationtest::quadrants(30, 30).save(path(decoy)));
  AnnotationDocument document{2,
                              decoy.fileName(),
                              {rectangle("box", 5, 5, 10, 10)},
                              {},
                              AnnotationBackgroundSettings()};
  writeJson(sidecarOf(capture), *document.toJson());
  loadNow(capture);
  // The named file is no base image of this capture: the capture opens flat.
  EXPECT_EQ(model->baseImageURL(), capture);
  EXPECT_EQ(model->imageSize(), QSize(100, 80));
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());

  ASSERT_TRUE(QFile::copy(path(capture), path(baseOf(capture))));
  loadNow(capture);
  EXPECT_EQ(model->baseImageURL(), baseOf(capture));
  EXPECT_EQ(model->engine().document().shapes().size(), 1);
  // Committing names the real base image in the sidecar.
  addShapes({rectangle("more", 50, 50, 10, 10)});
  ASSERT_TRUE(commit().ok());
  EXPECT_EQ(readJson(sidecarOf(capture)).value(QStringLiteral("baseImageFileName")).toString(),
            baseOf(capture).fileName());
}
