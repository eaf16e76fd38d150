#include "AnnotationBuilders.h"
#include "ModelFixture.h"
#include "SensitiveTextFixture.h"
#include "annotation/SmartRedactionRecognizer.h"

#include <QCoreApplication>
#include <QPromise>

using namespace annotationtest;
using Engine::AnnotationTool;
using SmartRedactionRecognizer::RecognitionCancellation;

// A model whose recogniser answers when the test says so.
class ModelRedaction : public ModelFixture {
protected:
  SensitiveRegionFinder &sensitiveRegions() override { return finder; }
  void answer(const QList<SmartRedactionRegion> &regions) {
    ASSERT_TRUE(finder.pending);
    finder.pending->addResult(regions);
    finder.pending->finish();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  QUrl open(QSize size = {1000, 500}, const QList<Engine::AnnoShape> &shapes = {}) {
    const QUrl capture = importCapture(annotationtest::quadrants(size.width(), size.height()));
    loadNow(capture);
    model->engine().replaceDocument(shapes, {});
    return capture;
  }
  QList<Engine::AnnoShape> redactions() const {
    QList<Engine::AnnoShape> result;
    for (const Engine::AnnoShape &shape : model->engine().document().shapes())
      if (shape.is<Engine::RedactionProps>()) result.append(shape);
    return result;
  }

  testsupport::HeldSensitiveRegions finder;
};

namespace {
SmartRedactionRegion region(double x, double y, double w, double h) {
  return {QStringLiteral("secret"), QRectF(x, y, w, h)};
}
}  // namespace

TEST_F(ModelRedaction, OnlyRedactionToolsStartOneRunAtATime) {
  model->smartRedact(AnnotationTool::blur);
  EXPECT_TRUE(finder.analysed.isEmpty());  // nothing open
  EXPECT_FALSE(model->smartRedactionMessage().has_value());

  const QUrl capture = open();
  model->smartRedact(AnnotationTool::rectangle);
  EXPECT_TRUE(finder.analysed.isEmpty());
  model->smartRedact(AnnotationTool::pixelate);
  EXPECT_TRUE(model->isSmartRedacting());
  model->smartRedact(AnnotationTool::blur);
  EXPECT_EQ(finder.analysed, QList<QUrl>{capture});
}

TEST_F(ModelRedaction, ARunIsAnnouncedAsItStartsAndEnds) {
  open();
  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  model->smartRedact(AnnotationTool::blur);
  auto heard = announcements(spy);
  EXPECT_EQ(heard.value(AnnotationEditorModel::Property::isSmartRedacting), 1);
  EXPECT_EQ(heard.value(AnnotationEditorModel::Property::smartRedactionMessage), 0);

  spy.clear();
  answer({});
  heard = announcements(spy);
  EXPECT_EQ(heard.value(AnnotationEditorModel::Property::isSmartRedacting), 1);
  EXPECT_EQ(heard.value(AnnotationEditorModel::Property::smartRedactionMessage), 1);
  EXPECT_EQ(model->smartRedactionMessage(), QStringLiteral("No sensitive text found."));

  spy.clear();
  model->clearSmartRedactionMessage();
  model->clearSmartRedactionMessage();
  EXPECT_EQ(announcements(spy).value(AnnotationEditorModel::Property::smartRedactionMessage), 1);
}

TEST_F(ModelRedaction, FindsBecomeOneUndoStepAboveTheShapes) {
  open({1000, 500}, {rectangle("box", 0, 0, 10, 10)});
  model->smartRedact(AnnotationTool::blur);
  ASSERT_TRUE(model->setRedactionDensity(0.8));  // the density when the result arrives counts
  answer({region(0.1, 0.1, 0.2, 0.1), region(0.5, 0.5, 0.1, 0.1), region(0.0, 0.9, 0.3, 0.05)});
  EXPECT_FALSE(model->isSmartRedacting());
  ASSERT_EQ(redactions().size(), 3);
  EXPECT_EQ(model->engine().document().shapes().first().id, sid("box"));
  const Engine::AnnoShape first = redactions().first();
  EXPECT_DOUBLE_EQ(first.x, 100);
  EXPECT_DOUBLE_EQ(first.y, 50);
  EXPECT_DOUBLE_EQ(first.as<Engine::RedactionProps>()->w, 200);
  EXPECT_DOUBLE_EQ(first.as<Engine::RedactionProps>()->h, 50);
  EXPECT_EQ(first.id.raw.size(), 36);
  for (const Engine::AnnoShape &shape : redactions()) {
    EXPECT_EQ(shape.as<Engine::RedactionProps>()->kind, Engine::RedactionKind::blur);
    EXPECT_EQ(shape.as<Engine::RedactionProps>()->density, 0.8);
  }
  EXPECT_EQ(model->smartRedactionMessage(), QStringLiteral("Added 3 redactions."));
  EXPECT_EQ(model->selectedTool(), AnnotationTool::blur);
  EXPECT_EQ(model->engine().tool(), AnnotationTool::blur);
  model->undo();
  EXPECT_TRUE(redactions().isEmpty());
  EXPECT_EQ(model->engine().document().shapes().size(), 1);
}

TEST_F(ModelRedaction, OneFindIsCountedInTheSingularAndStaysSelectedUnderItsTool) {
  open();
  model->selectTool(AnnotationTool::pixelate);
  model->smartRedact(AnnotationTool::pixelate);
  answer({region(0.1, 0.1, 0.2, 0.1)});
  ASSERT_EQ(redactions().size(), 1);
  EXPECT_EQ(redactions().first().as<Engine::RedactionProps>()->kind, Engine::RedactionKind::pixelate);
  EXPECT_EQ(model->smartRedactionMessage(), QStringLiteral("Added 1 redaction."));
  EXPECT_EQ(model->engine().selectedIds(), QSet<Engine::AnnoShapeID>{redactions().first().id});

  // Under another tool the tool change empties the selection.
  model->selectTool(AnnotationTool::arrow);
  model->smartRedact(AnnotationTool::pixelate);
  answer({region(0.5, 0.1, 0.2, 0.1)});
  EXPECT_EQ(redactions().size(), 2);
  EXPECT_TRUE(model->engine().selectedIds().isEmpty());
  model->clearSmartRedactionMessage();
  EXPECT_FALSE(model->smartRedactionMessage().has_value());
}

TEST_F(ModelRedaction, NothingUsableFoundChangesNothing) {
  open({1000, 500}, {rectangle("box", 0, 0, 10, 10)});
  model->selectTool(AnnotationTool::arrow);
  const std::size_t steps = model->engine().undoStack().undoCount();
  model->smartRedact(AnnotationTool::blur);
  // 1.5 pixels wide: too small to cover anything.
  answer({region(0.1, 0.1, 0.0015, 0.1)});
  EXPECT_EQ(model->smartRedactionMessage(), QStringLiteral("No sensitive text found."));
  EXPECT_TRUE(redactions().isEmpty());
  EXPECT_EQ(model->engine().undoStack().undoCount(), steps);
  EXPECT_EQ(model->selectedTool(), AnnotationTool::arrow);
}

TEST_F(ModelRedaction, LoadingAnotherCaptureCancelsTheRun) {
  open();
  model->smartRedact(AnnotationTool::blur);
  ASSERT_TRUE(finder.lastCancellation);
  auto running = finder.lastCancellation;
  auto promise = finder.pending;
  loadNow(importCapture(annotationtest::quadrants(300, 200), QStringLiteral("next.png")));
  EXPECT_TRUE(running->isCancelled());
  EXPECT_FALSE(model->isSmartRedacting());
  promise->addResult(QList<SmartRedactionRegion>{region(0.1, 0.1, 0.2, 0.1)});
  promise->finish();
  QCoreApplication::processEvents();
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_FALSE(model->smartRedactionMessage().has_value());
}

TEST_F(ModelRedaction, ClosingTheWindowCancelsTheRun) {
  open();
  model->smartRedact(AnnotationTool::blur);
  auto promise = finder.pending;
  model->releaseEditorResources();
  EXPECT_TRUE(finder.lastCancellation->isCancelled());
  promise->addResult(QList<SmartRedactionRegion>{region(0.1, 0.1, 0.2, 0.1)});
  promise->finish();
  QCoreApplication::processEvents();
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_FALSE(model->isSmartRedacting());
}

// The model goes with its window; a recogniser still running answers no one.
TEST_F(ModelRedaction, AModelDestroyedDuringARunIsNotCalledBack) {
  open();
  model->smartRedact(AnnotationTool::blur);
  auto promise = finder.pending;
  model.reset();
  promise->addResult(QList<SmartRedactionRegion>{region(0.1, 0.1, 0.2, 0.1)});
  promise->finish();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(promise->future().isFinished());
}

TEST_F(ModelRedaction, AResultForAnImageNoLongerEditedIsDropped) {
  open({400, 400});
  model->smartRedact(AnnotationTool::blur);
  // A crop changes the image the shapes are drawn over.
  model->beginCropping();
  model->setCropRect({0, 0, 0.5, 0.5});
  model->applyCrop();
  answer({region(0.1, 0.1, 0.2, 0.1)});
  EXPECT_FALSE(model->isSmartRedacting());
  EXPECT_TRUE(redactions().isEmpty());
  EXPECT_FALSE(model->smartRedactionMessage().has_value());
}

// The whole road with the real recogniser: the capture's secrets and nothing else are covered.
class ModelRealRedaction : public ModelFixture {};

TEST_F(ModelRealRedaction, CoversTheAddressCardAndKeyOfACapture) {
  const QUrl capture = importCapture(annotationtest::sensitiveFixture(), QStringLiteral("secrets.png"));
  loadNow(capture);
  model->smartRedact(AnnotationTool::pixelate);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isSmartRedacting(); }, 60000));
  QList<FoundCover> covers;
  for (const Engine::AnnoShape &shape : model->engine().document().shapes()) {
    const auto *props = shape.as<Engine::RedactionProps>();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->kind, Engine::RedactionKind::pixelate);
    covers.append({QRectF(shape.x, shape.y, props->w, props->h), std::nullopt});
  }
  expectCoversExactlyTheSecrets(covers);
  EXPECT_EQ(model->smartRedactionMessage(), QStringLiteral("Added 3 redactions."));

  // Committed, the secrets are unreadable in the capture.
  const AnnotationCommitResult result = commit();
  ASSERT_TRUE(result.ok());
  QImage(path(capture)).save(testsupport::outputDir(QStringLiteral("annotation")) + QStringLiteral("/redacted.png"));
  const auto again = SmartRedactionRecognizer::recognizeSensitiveRegions(capture, RecognitionCancellation());
  EXPECT_TRUE(again.isEmpty());
}
