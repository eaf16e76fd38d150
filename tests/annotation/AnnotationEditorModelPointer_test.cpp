#include "AnnotationBuilders.h"
#include "ModelFixture.h"

using namespace annotationtest;
using Engine::AnnotationTool;

// The image is 400 × 300 pixels shown at half size from (100, 50).
class ModelPointer : public ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    loadNow(importCapture(image));
  }
  const QRectF frame{100, 50, 200, 150};

  void drag(QPointF from, QPointF to, const QRectF &boundary) {
    model->beginInteraction(from, frame, boundary);
    model->updateInteraction(to, frame, boundary);
    model->endInteraction(to, frame, boundary);
  }
  const Engine::AnnoShape &onlyShape() {
    EXPECT_EQ(model->engine().document().shapes().size(), 1);
    return model->engine().document().shapes().first();
  }
};

TEST_F(ModelPointer, ViewPointsBecomeImagePixels) {
  model->selectTool(AnnotationTool::rectangle);
  drag({110, 60}, {160, 110}, frame);
  const Engine::AnnoShape &box = onlyShape();
  EXPECT_DOUBLE_EQ(box.x, 20);
  EXPECT_DOUBLE_EQ(box.y, 20);
  EXPECT_DOUBLE_EQ(box.as<Engine::GeoProps>()->w, 100);
  EXPECT_DOUBLE_EQ(box.as<Engine::GeoProps>()->h, 100);
  // The engine switched to select after the shape was made, and the model followed.
  EXPECT_EQ(model->selectedTool(), AnnotationTool::select);
  EXPECT_EQ(model->engine().pageLimits, (Engine::Box{0, 0, 400, 300}));
}

TEST_F(ModelPointer, DrawingToolsStopAtTheBoundarySelectDoesNot) {
  model->selectTool(AnnotationTool::rectangle);
  drag({110, 60}, {500, 400}, frame);
  const Engine::AnnoShape box = onlyShape();
  EXPECT_DOUBLE_EQ(box.x + box.as<Engine::GeoProps>()->w, 400);
  EXPECT_DOUBLE_EQ(box.y + box.as<Engine::GeoProps>()->h, 300);

  // A marquee of the select tool reaches past the edge and takes a shape lying there.
  model->engine().replaceDocument({rectangle("inside", 350, 10, 20, 20), rectangle("outside", 450, 10, 20, 20)}, {});
  model->selectTool(AnnotationTool::select);
  drag({255, 52}, {340, 70}, frame);
  EXPECT_EQ(model->engine().selectedIds(), (QSet<Engine::AnnoShapeID>{sid("inside"), sid("outside")}));
}

TEST_F(ModelPointer, APressOutsideWithADrawingToolOnlyEndsTyping) {
  model->selectTool(AnnotationTool::text);
  model->beginInteraction({150, 100}, frame, frame);
  model->endInteraction({150, 100}, frame, frame);
  ASSERT_TRUE(model->engine().editingTextId().has_value());
  model->engine().updateEditingText(*model->engine().editingTextId(), QStringLiteral("Typed"));
  const int shapes = int(model->engine().document().shapes().size());

  model->selectTool(AnnotationTool::rectangle);
  model->engine().startEditingText(model->engine().document().shapes().first().id);
  // The maximum edges lie outside the drawable area.
  model->beginInteraction({300, 120}, frame, frame);
  EXPECT_FALSE(model->engine().editingTextId().has_value());
  EXPECT_EQ(model->engine().document().shapes().size(), shapes);
  EXPECT_EQ(model->engine().interaction().index(), Engine::AnnoInteraction().index());
}

TEST_F(ModelPointer, WithSelectAPressOutsideReachesTheEngine) {
  model->engine().replaceDocument({rectangle("box", 20, 20, 50, 50)}, {});
  model->selectTool(AnnotationTool::select);
  model->engine().setSelectedIds({sid("box")});
  model->beginInteraction({20, 20}, frame, frame);  // outside the frame, on nothing
  EXPECT_TRUE(model->engine().selectedIds().isEmpty());
  model->endInteraction({20, 20}, frame, frame);
}

TEST_F(ModelPointer, CropModeIgnoresThePointer) {
  model->selectTool(AnnotationTool::rectangle);
  model->beginCropping();
  drag({110, 60}, {160, 110}, frame);
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
  EXPECT_EQ(model->selectedTool(), AnnotationTool::rectangle);
}

TEST_F(ModelPointer, AnEmptyBoundaryNeitherLimitsNorClamps) {
  const QRectF empty(100, 50, 0, 150);
  // Nothing lies inside an empty area, so a drawing tool draws nothing there.
  model->selectTool(AnnotationTool::rectangle);
  drag({110, 60}, {500, 400}, empty);
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());

  model->engine().replaceDocument({rectangle("box", 20, 20, 50, 50, true)}, {});
  model->selectTool(AnnotationTool::select);
  drag({120, 70}, {500, 400}, empty);
  EXPECT_FALSE(model->engine().pageLimits.has_value());
  EXPECT_DOUBLE_EQ(onlyShape().x, 780);
  EXPECT_DOUBLE_EQ(onlyShape().y, 680);
}

TEST_F(ModelPointer, AnImageFrameWithoutWidthShowsPixelsAtScaleOne) {
  model->selectTool(AnnotationTool::rectangle);
  const QRectF flat(100, 50, 0, 0);
  const QRectF boundary(0, 0, 1000, 1000);
  model->beginInteraction({110, 60}, flat, boundary);
  model->updateInteraction({160, 110}, flat, boundary);
  model->endInteraction({160, 110}, flat, boundary);
  const Engine::AnnoShape box = onlyShape();
  EXPECT_DOUBLE_EQ(box.x, 10);
  EXPECT_DOUBLE_EQ(box.as<Engine::GeoProps>()->w, 50);
}

TEST_F(ModelPointer, ShiftReachesTheEngineControlDoesNot) {
  model->selectTool(AnnotationTool::rectangle);
  keys.held = Qt::ShiftModifier;
  drag({110, 60}, {160, 80}, frame);
  EXPECT_DOUBLE_EQ(onlyShape().as<Engine::GeoProps>()->w, onlyShape().as<Engine::GeoProps>()->h);

  model->engine().replaceDocument({}, {});
  model->selectTool(AnnotationTool::rectangle);
  keys.held = Qt::MetaModifier;
  drag({110, 60}, {160, 80}, frame);
  EXPECT_DOUBLE_EQ(onlyShape().as<Engine::GeoProps>()->w, 100);
  EXPECT_DOUBLE_EQ(onlyShape().as<Engine::GeoProps>()->h, 40);
}

TEST_F(ModelPointer, HoverFindsShapesInsideTheBoundaryOnly) {
  model->engine().replaceDocument({rectangle("box", 0, 0, 100, 100, true)}, {});
  const auto hovered = model->hoveredAnnotation({120, 70}, frame, frame);
  ASSERT_TRUE(hovered.has_value());
  EXPECT_EQ(hovered->id, sid("box"));
  // The same shape under the pointer, but outside a smaller boundary.
  EXPECT_FALSE(model->hoveredAnnotation({120, 70}, frame, QRectF(150, 100, 50, 50)).has_value());
}

TEST_F(ModelPointer, PointsThatAreNotFiniteAreIgnored) {
  model->selectTool(AnnotationTool::rectangle);
  model->beginInteraction({NAN, 60}, frame, frame);
  model->updateInteraction({160, INFINITY}, frame, frame);
  EXPECT_TRUE(model->engine().document().shapes().isEmpty());
}

struct BoundsCase {
  const char *name;
  QRectF imageFrame;
  QRectF boundary;
  QRectF expected;
};
class AnnotationBounds : public testing::TestWithParam<BoundsCase> {};
TEST_P(AnnotationBounds, ExpressTheBoundaryInImageUnits) {
  const QRectF bounds = AnnotationEditorModel::annotationBounds(GetParam().imageFrame, GetParam().boundary);
  EXPECT_NEAR(bounds.x(), GetParam().expected.x(), 1e-12);
  EXPECT_NEAR(bounds.y(), GetParam().expected.y(), 1e-12);
  EXPECT_NEAR(bounds.width(), GetParam().expected.width(), 1e-12);
  EXPECT_NEAR(bounds.height(), GetParam().expected.height(), 1e-12);
}
const BoundsCase kBoundsCases[] = {
    {"larger_card", {10, 20, 100, 50}, {0, 0, 200, 100}, {-0.1, -0.4, 2, 2}},
    {"same_frame", {10, 20, 100, 50}, {10, 20, 100, 50}, {0, 0, 1, 1}},
    {"empty_image_frame", {10, 20, 0, 50}, {0, 0, 200, 100}, {0, 0, 1, 1}},
};
INSTANTIATE_TEST_SUITE_P(Frames, AnnotationBounds, testing::ValuesIn(kBoundsCases),
                         [](const auto &info) { return std::string(info.param.name); });
