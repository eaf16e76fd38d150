#include "EditorFixture.h"

#include "Engine/TextMeasure.h"

#include <cmath>
#include <numbers>

using namespace Engine;
using namespace enginetest;

TEST(AnnoEditorDefaults, ANewEngineHasTheDefaultStyle) {
  const AnnoEditor editor;
  EXPECT_EQ(editor.tool(), AnnotationTool::rectangle);
  EXPECT_EQ(editor.current.swatch, Swatches::red());
  EXPECT_EQ(editor.current.strokeWidth, 4);
  EXPECT_EQ(editor.current.dash, DashStyle::solid);
  EXPECT_EQ(editor.current.redactionDensity, 0.55);
  EXPECT_EQ(editor.current.textFontSize, 48);
  EXPECT_EQ(editor.current.fontFamily, AnnoFontFamily::pro);
  EXPECT_TRUE(editor.current.textIsBold);
  EXPECT_FALSE(editor.current.textIsItalic || editor.current.textIsUnderline);
  EXPECT_EQ(editor.current.textAlign, TextAlign::start);
  EXPECT_EQ(editor.current.arrowheadStart, Arrowhead::none);
  EXPECT_EQ(editor.current.arrowheadEnd, Arrowhead::arrow);
}

TEST_F(EditorTest, UndoKeepsTwoHundredStepsAndRedoMirrorsIt) {
  for (int i = 0; i < 201; ++i) {
    add(rect(QByteArray::number(i).constData(), i, 0, 10, 10));
    editor.markUndo();
  }
  ASSERT_EQ(editor.undoStack().undoCount(), 200u);

  const auto before = editor.document().snapshot();
  editor.undo();
  EXPECT_EQ(editor.undoStack().redoCount(), 1u);
  editor.redo();
  EXPECT_EQ(editor.document().snapshot(), before);
  editor.undo();
  editor.markUndo();
  EXPECT_FALSE(editor.undoStack().canRedo());
  for (int i = 0; i < 201; ++i) editor.undo();
  EXPECT_EQ(editor.document().shapes().size(), 2);  // the snapshot with one shape was dropped
}

TEST_F(EditorTest, UndoingACreationDropsItFromTheSelection) {
  drag({100, 100}, {200, 200});
  ASSERT_EQ(editor.selectedIds().size(), 1);
  editor.undo();
  EXPECT_TRUE(editor.document().shapes().isEmpty());
  EXPECT_TRUE(editor.selectedIds().isEmpty());
  editor.redo();
  EXPECT_EQ(editor.document().shapes().size(), 1);
}

TEST_F(EditorTest, ReplacingTheDocumentClearsTheHistory) {
  drag({100, 100}, {200, 200});
  editor.replaceDocument({rect("r", 0, 0, 10, 10)}, {});
  EXPECT_FALSE(editor.undoStack().canUndo());
  editor.undo();
  EXPECT_EQ(editor.document().shapes().size(), 1);
  EXPECT_TRUE(editor.selectedIds().isEmpty());
}

struct MarginCase {
  const char *name;
  double frameWidth;
  double margin;
};

class HitMargin : public testing::TestWithParam<MarginCase> {};

TEST_P(HitMargin, IsEightViewPointsButAtLeastFour) {
  AnnoEditor editor;
  editor.viewport = {QRectF(0, 0, GetParam().frameWidth, 100), QSizeF(2000, 1000)};
  EXPECT_EQ(editor.hitMargin(), GetParam().margin);
}

INSTANTIATE_TEST_SUITE_P(Scales, HitMargin,
                         testing::Values(MarginCase{"halfScale", 1000, 16}, MarginCase{"doubleScale", 4000, 4},
                                         MarginCase{"fourfold", 8000, 4}, MarginCase{"emptyFrame", 0, 8}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, HitTestsRespectFillAndZOrder) {
  add(rect("outline", 100, 100, 200, 200));
  EXPECT_FALSE(editor.hitShape({200, 200}));
  EXPECT_EQ(editor.hitShape({106, 200})->id, sid("outline"));
  editor.replaceDocument({rect("solid", 100, 100, 200, 200, true), arrow("line", 50, 200, {0, 0}, {300, 0})}, {});
  EXPECT_EQ(editor.hitShape({150, 205})->id, sid("line"));
  EXPECT_EQ(editor.hitShape({150, 150})->id, sid("solid"));
  EXPECT_FALSE(editor.hitShape({500, 500}));
}

TEST_F(EditorTest, ASelectedArrowHasOnlyItsThreeHandles) {
  add(arrow("short", 100, 100, {0, 0}, {10, 0}));
  select({"short"});
  EXPECT_EQ(editor.handleAt({103, 100})->kind, AnnoSelectionHandle::Kind::arrowStart);  // the middle is closer
  editor.replaceDocument({arrow("long", 100, 100, {0, 0}, {200, 100})}, {});
  select({"long"});
  EXPECT_EQ(editor.handleAt({200, 150})->kind, AnnoSelectionHandle::Kind::arrowMiddle);
  EXPECT_FALSE(editor.handleAt({300, 100}));  // a corner of its bounds
}

TEST_F(EditorTest, RotationHandlesSitFourteenPointsOutFromTheCorners) {
  add(rect("r", 0, 0, 100, 100));
  select({"r"});
  const Vec position = *editor.handlePosition(AnnoSelectionHandle::rotate(0));
  EXPECT_VEC_NEAR(position, Vec(-14 / std::sqrt(2), -14 / std::sqrt(2)), 1e-9);
  EXPECT_EQ(editor.handleAt({-10, -10}), AnnoSelectionHandle::rotate(0));
  EXPECT_EQ(editor.handleAt({100, 50})->kind, AnnoSelectionHandle::Kind::right);
}

TEST_F(EditorTest, StyleChangesAreOneStepForTheSelection) {
  editor.applyStyleToSelection([](AnnoShape &) { ADD_FAILURE(); });
  EXPECT_FALSE(editor.undoStack().canUndo());
  add(rect("a", 0, 0, 10, 10));
  add(rect("b", 20, 0, 10, 10));
  add(rect("c", 40, 0, 10, 10));
  select({"a", "b"});
  const int before = changes;
  editor.applyStyleToSelection([](AnnoShape &s) { s.as<GeoProps>()->strokeWidth = 20; });
  EXPECT_EQ(editor.undoStack().undoCount(), 1u);
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(shape("a").as<GeoProps>()->strokeWidth, 20);
  EXPECT_EQ(shape("c").as<GeoProps>()->strokeWidth, 2);
  editor.undo();
  EXPECT_EQ(shape("a").as<GeoProps>()->strokeWidth, 2);
}

TEST_F(EditorTest, ChangingToolsClearsTheSelectionExceptForSelect) {
  add(rect("a", 0, 0, 10, 10));
  select({"a"});
  editor.setTool(AnnotationTool::rectangle);
  EXPECT_TRUE(editor.selectedIds().isEmpty());
  editor.setSelectedIds({sid("a")});
  editor.setTool(AnnotationTool::rectangle);
  EXPECT_EQ(editor.selectedIds().size(), 1);
  editor.setTool(AnnotationTool::select);
  EXPECT_EQ(editor.selectedIds().size(), 1);
  editor.selectAll();
  EXPECT_EQ(editor.tool(), AnnotationTool::select);
}

// MARK: creating shapes

struct ClickCase {
  const char *name;
  double width, height, side;
};

class ClickedBox : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickedBox, BecomesADefaultSquareHangingFromTheClick) {
  AnnoEditor editor;
  editor.viewport = {QRectF(0, 0, GetParam().width, GetParam().height), QSizeF(GetParam().width, GetParam().height)};
  PointerInfo pointer = PointerInfo::atView({50, 60}, editor.viewport);
  editor.pointerDown(pointer);
  editor.pointerUp(pointer);
  const AnnoShape &shape = editor.document().shapes().back();
  EXPECT_EQ(shape.x, 50);
  EXPECT_EQ(shape.y, 60);
  EXPECT_EQ(shape.as<GeoProps>()->w, GetParam().side);
  EXPECT_EQ(shape.as<GeoProps>()->h, GetParam().side);
  EXPECT_EQ(editor.tool(), AnnotationTool::select);
  EXPECT_TRUE(editor.selectedIds().contains(shape.id));
}

INSTANTIATE_TEST_SUITE_P(Images, ClickedBox,
                         testing::Values(ClickCase{"large", 2000, 1000, 160}, ClickCase{"small", 400, 300, 48}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, SmallDragsCountAsClicksAndBoxesNormalise) {
  drag({100, 100}, {102, 102});
  EXPECT_EQ(lastShape().as<GeoProps>()->w, 80);  // 0.08 × 1000
  editor.setTool(AnnotationTool::rectangle);
  drag({100, 100}, {103, 101});
  EXPECT_EQ(lastShape().as<GeoProps>()->w, 3);
  editor.setTool(AnnotationTool::ellipse);
  drag({300, 300}, {250, 220});
  EXPECT_EQ(lastShape().x, 250);
  EXPECT_EQ(lastShape().y, 220);
  EXPECT_EQ(lastShape().as<GeoProps>()->w, 50);
  EXPECT_EQ(lastShape().as<GeoProps>()->h, 80);
  EXPECT_EQ(lastShape().as<GeoProps>()->geo, GeoKind::ellipse);
}

TEST_F(EditorTest, ShiftMakesSquaresGrowingFromThePress) {
  drag({300, 300}, {330, 310}, {.shift = true});
  EXPECT_EQ(lastShape().x, 300);
  EXPECT_EQ(lastShape().y, 300);
  EXPECT_EQ(lastShape().as<GeoProps>()->w, 30);
  EXPECT_EQ(lastShape().as<GeoProps>()->h, 30);
  editor.setTool(AnnotationTool::rectangle);
  drag({300, 300}, {270, 290}, {.shift = true});
  EXPECT_EQ(lastShape().x, 270);
  EXPECT_EQ(lastShape().y, 270);
}

TEST_F(EditorTest, ShortLinesAreRemovedOnRelease) {
  editor.setTool(AnnotationTool::line);
  drag({100, 100}, {103.9, 100});
  EXPECT_TRUE(editor.document().shapes().isEmpty());
  EXPECT_EQ(editor.tool(), AnnotationTool::line);
  EXPECT_EQ(editor.undoStack().undoCount(), 1u);
  drag({100, 100}, {104, 100});
  ASSERT_EQ(editor.document().shapes().size(), 1);
  EXPECT_EQ(lastShape().as<ArrowProps>()->arrowheadEnd, Arrowhead::none);
  EXPECT_TRUE(editor.selectedIds().contains(lastShape().id));
  EXPECT_EQ(editor.tool(), AnnotationTool::select);
}

struct SnapCase {
  const char *name;
  double degrees;
  double snapped;
};

class ArrowSnap : public EditorTest, public testing::WithParamInterface<SnapCase> {};

TEST_P(ArrowSnap, ShiftSnapsTheDirectionToFifteenDegrees) {
  editor.setTool(AnnotationTool::arrow);
  const double radians = GetParam().degrees * std::numbers::pi / 180;
  drag({500, 500}, {500 + 100 * std::cos(radians), 500 + 100 * std::sin(radians)}, {.shift = true});
  const double expected = GetParam().snapped * std::numbers::pi / 180;
  EXPECT_VEC_NEAR(lastShape().as<ArrowProps>()->end, Vec(100 * std::cos(expected), 100 * std::sin(expected)), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Angles, ArrowSnap,
                         testing::Values(SnapCase{"twenty", 20, 15}, SnapCase{"eight", 8, 15}, SnapCase{"seven", 7, 0},
                                         SnapCase{"minusEight", -8, -15}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, ArrowEndsBindToTheShapesBeneathThem) {
  add(rect("box", 100, 100, 100, 100));
  add(rect("under", 400, 100, 100, 100));
  add({sid("spot"), 380, 80, 0, 1, HighlightProps{140, 140}});
  add({sid("veil"), 700, 100, 0, 1, RedactionProps{RedactionKind::blur, 100, 100, 0.5}});
  editor.setTool(AnnotationTool::arrow);

  drag({150, 150}, {600, 600});
  auto bindings = editor.document().arrowBindings(lastShape().id);
  EXPECT_EQ(bindings.start->toId, sid("box"));
  EXPECT_FALSE(bindings.end);
  EXPECT_FALSE(editor.hintedBindingId());

  editor.setTool(AnnotationTool::arrow);
  drag({150, 150}, {750, 150});
  EXPECT_FALSE(editor.document().arrowBindings(lastShape().id).end);

  editor.setTool(AnnotationTool::arrow);
  press(150, 150);
  move(450, 150);
  EXPECT_EQ(editor.hintedBindingId(), sid("under"));
  release(450, 150, {.option = true});
  bindings = editor.document().arrowBindings(lastShape().id);
  ASSERT_TRUE(bindings.end);
  EXPECT_EQ(bindings.end->toId, sid("under"));
  EXPECT_FALSE(bindings.end->isPrecise);
  EXPECT_VEC_NEAR(bindings.end->normalizedAnchor, Vec(0.5, 0.5), 1e-12);

  editor.setTool(AnnotationTool::arrow);
  press(150, 150);
  move(420, 130, {.option = true});
  release(420, 130, {.option = true});
  bindings = editor.document().arrowBindings(lastShape().id);
  ASSERT_TRUE(bindings.end);
  EXPECT_TRUE(bindings.end->isPrecise);
  EXPECT_VEC_NEAR(bindings.end->normalizedAnchor, Vec(0.2, 0.3), 1e-12);
}

TEST_F(EditorTest, NumberedCirclesCountOnAndSizeWithTheImage) {
  editor.setTool(AnnotationTool::numberedCircle);
  for (int i = 0; i < 3; ++i) {
    press(100 + 100 * i, 100);
    release(100 + 100 * i, 100);
  }
  EXPECT_EQ(lastShape().as<NumberedProps>()->value, 3);
  EXPECT_EQ(editor.tool(), AnnotationTool::numberedCircle);
  EXPECT_EQ(lastShape().as<NumberedProps>()->diameter, 39);
  EXPECT_EQ(lastShape().x, 300 - 19.5);
  editor.document().deleteShapes({editor.document().shapes()[1].id});
  EXPECT_EQ(editor.nextNumberedValue(), 4);

  const int before = changes;
  move(500, 500);
  EXPECT_EQ(changes, before);

  editor.replaceDocument({{sid("max"), 0, 0, 0, 1, NumberedProps{std::numeric_limits<qint64>::max(), 30}}}, {});
  EXPECT_EQ(editor.nextNumberedValue(), std::numeric_limits<qint64>::max());

  AnnoEditor small;
  small.viewport = {QRectF(0, 0, 400, 300), QSizeF(400, 300)};
  small.setTool(AnnotationTool::numberedCircle);
  small.pointerDown(PointerInfo::atView({50, 50}, small.viewport));
  EXPECT_EQ(small.document().shapes().back().as<NumberedProps>()->diameter, 24);
}

TEST_F(EditorTest, FreehandStrokesDropDotsCloseLoopsAndMoveTheirOrigin) {
  editor.setTool(AnnotationTool::freehand);
  press(100, 100);
  release(100, 100);
  EXPECT_TRUE(editor.document().shapes().isEmpty());

  press(100, 100);
  move(100.3, 100);
  move(100.6, 100);
  move(150, 100);
  move(150, 150);
  move(102, 102);
  release(102, 102);
  ASSERT_EQ(editor.document().shapes().size(), 1);
  const auto &ink = *lastShape().as<DrawProps>();
  EXPECT_EQ(ink.points.size(), 5);
  EXPECT_TRUE(ink.isComplete);
  EXPECT_TRUE(ink.isClosed);
  EXPECT_EQ(ink.points.first(), Vec(0, 0, 0.5));
  EXPECT_EQ(lastShape().x, 100);
  EXPECT_EQ(editor.tool(), AnnotationTool::freehand);
  EXPECT_FALSE(editor.selectedIds().contains(lastShape().id));
  EXPECT_NEAR(ink.strokeWidth, 4000.0 / 900, 1e-12);

  PointerInfo pen = at(300, 300);
  pen.isPen = true;
  pen.pressure = 0.8;
  editor.pointerDown(pen);
  EXPECT_EQ(lastShape().as<DrawProps>()->points.first().z, 0.8);
  EXPECT_TRUE(lastShape().as<DrawProps>()->isPen);
}

struct WidthCase {
  const char *name;
  double side;
  double width;
};

class CreationWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(CreationWidth, IsRelativeToANineHundredPixelImage) {
  AnnoEditor editor;
  editor.viewport = {QRectF(0, 0, 100, 100), QSizeF(GetParam().side, GetParam().side / 2)};
  editor.pointerDown(PointerInfo::atView({10, 10}, editor.viewport));
  EXPECT_EQ(editor.document().shapes().back().as<GeoProps>()->strokeWidth, GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Images, CreationWidth,
                         testing::Values(WidthCase{"large", 1800, 8}, WidthCase{"tiny", 100, 1},
                                         WidthCase{"noImage", 0, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

// MARK: selecting

TEST_F(EditorTest, ShiftClicksToggleMembersOfTheSelection) {
  add(rect("a", 0, 0, 50, 50, true));
  add(rect("b", 100, 0, 50, 50, true));
  add(rect("c", 200, 0, 50, 50, true));
  select({"a"});
  press(25, 25, {.shift = true});
  EXPECT_TRUE(editor.selectedIds().isEmpty());
  EXPECT_TRUE(isIdle());
  EXPECT_FALSE(editor.undoStack().canUndo());
  release(25, 25);

  select({"a", "b", "c"});
  press(125, 25, {.shift = true});
  EXPECT_EQ(editor.selectedIds(), (QSet<AnnoShapeID>{sid("a"), sid("c")}));
  EXPECT_TRUE(isIn<Interaction::Translating>());
  move(135, 25);
  release(135, 25);
  EXPECT_EQ(shape("a").x, 10);
  EXPECT_EQ(shape("b").x, 100);
}

TEST_F(EditorTest, PressingInsideTheSelectionBoxDragsIt) {
  add(rect("a", 0, 0, 50, 50));
  add(rect("b", 100, 100, 50, 50));
  select({"a", "b"});
  press(75, 75);
  EXPECT_TRUE(isIn<Interaction::Translating>());
  release(75, 75);

  AnnoShape turned = rect("t", 300, 300, 100, 50);
  turned.rotation = std::numbers::pi / 4;
  editor.replaceDocument({turned, arrow("arr", 600, 600, {0, 0}, {100, 100})}, {});
  select({"t"});
  const Vec center = pageTransform(turned).apply({50, 25});
  press(center.x, center.y);
  EXPECT_TRUE(isIn<Interaction::Translating>());
  release(center.x, center.y);

  select({"arr"});
  press(670, 630);
  EXPECT_TRUE(isIn<Interaction::Brushing>());
  release(670, 630);
}

TEST_F(EditorTest, BrushesReplaceOrExtendTheSelection) {
  add(rect("a", 0, 0, 50, 50));
  add(rect("b", 100, 0, 50, 50));
  select({"a"});
  drag({90, -10}, {160, 60});
  EXPECT_EQ(editor.selectedIds(), (QSet<AnnoShapeID>{sid("b")}));
  EXPECT_FALSE(editor.brush());
  drag({-10, -10}, {60, 60}, {.shift = true});
  EXPECT_EQ(editor.selectedIds().size(), 2);
  press(500, 500);
  move(510, 510);
  EXPECT_EQ(editor.brush(), (Box{500, 500, 10, 10}));
  release(510, 510);
  EXPECT_TRUE(editor.selectedIds().isEmpty());
  EXPECT_FALSE(editor.undoStack().canUndo());
}

// MARK: moving, resizing, rotating

struct ShiftMove {
  const char *name;
  Vec drag, moved;
};

class LockedTranslation : public EditorTest, public testing::WithParamInterface<ShiftMove> {};

TEST_P(LockedTranslation, FollowsTheDominantAxis) {
  add(rect("r", 100, 100, 100, 100, true));
  select({"r"});
  press(150, 150);
  const Vec to = Vec{150, 150} + GetParam().drag;
  move(to.x, to.y, {.shift = true});
  release(to.x, to.y, {.shift = true});
  EXPECT_EQ(shape("r").x, 100 + GetParam().moved.x);
  EXPECT_EQ(shape("r").y, 100 + GetParam().moved.y);
  EXPECT_EQ(editor.undoStack().undoCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drags, LockedTranslation,
                         testing::Values(ShiftMove{"mostlyRight", {30, 10}, {30, 0}},
                                         ShiftMove{"mostlyDown", {10, 30}, {0, 30}},
                                         ShiftMove{"tieGoesVertical", {20, 20}, {0, 20}},
                                         ShiftMove{"left", {-30, 5}, {-30, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, TranslationStaysWithinThePageLimits) {
  editor.pageLimits = Box{0, 0, 500, 500};
  for (const auto &[width, by, expectedX] : {std::tuple{100.0, -50.0, 0.0}, std::tuple{100.0, 500.0, 400.0},
                                             std::tuple{600.0, -50.0, 0.0}, std::tuple{600.0, 100.0, 0.0}}) {
    editor.replaceDocument({rect("g", 10, 100, width, 50, true)}, {});
    select({"g"});
    drag({20, 120}, {20 + by, 120});
    EXPECT_EQ(shape("g").x, expectedX) << width << " by " << by;
  }
}

struct ResizeCase {
  const char *name;
  Vec grab, to;
  bool shift;
  Box expected;
};

class Resizing : public EditorTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(Resizing, ScalesFromTheOppositeHandle) {
  add(rect("r", 10, 10, 100, 50));
  select({"r"});
  drag(GetParam().grab, GetParam().to, {.shift = GetParam().shift});
  const auto &props = *shape("r").as<GeoProps>();
  EXPECT_BOX_NEAR((Box{shape("r").x, shape("r").y, props.w, props.h}), GetParam().expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, Resizing,
    testing::Values(ResizeCase{"bottomRight", {110, 60}, {210, 110}, false, {10, 10, 200, 100}},
                    ResizeCase{"topLeft", {10, 10}, {-90, -40}, false, {-90, -40, 200, 100}},
                    ResizeCase{"proportionalCorner", {110, 60}, {210, 85}, true, {10, 10, 200, 100}},
                    ResizeCase{"sideIgnoresShift", {110, 35}, {210, 80}, true, {10, 10, 200, 50}},
                    ResizeCase{"collapsedToOnePercent", {110, 35}, {10, 35}, false, {10, 10, 1, 50}},
                    ResizeCase{"bottomOnlyHeight", {60, 60}, {300, 110}, false, {10, 10, 100, 100}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, ResizingPastTheLimitsHoldsThePointerAtTheEdge) {
  editor.pageLimits = Box{0, 0, 500, 500};
  add(rect("r", 10, 10, 100, 50));
  select({"r"});
  drag({110, 60}, {900, 60});
  EXPECT_NEAR(shape("r").as<GeoProps>()->w, 490, 1e-9);
}

TEST_F(EditorTest, NegativeFactorsMirrorInkAndArrowsButNotBoxes) {
  add(rect("box", 100, 100, 100, 100));
  add(arrow("arr", 100, 100, {0, 0}, {100, 100}));
  select({"box", "arr"});
  drag({200, 150}, {0, 150});
  EXPECT_EQ(shape("box").x, 100);
  EXPECT_EQ(shape("box").as<GeoProps>()->w, 100);
  EXPECT_EQ(shape("arr").as<ArrowProps>()->end, Vec(-100, 100));
}

TEST_F(EditorTest, SideHandlesFixTheWidthOfAutoSizedText) {
  TextProps props;
  props.text = QStringLiteral("Hi there");
  props.fontSize = 40;
  add({sid("t"), 0, 0, 0, 1, props});
  const QSizeF size = TextMeasure::measure(props);
  select({"t"});
  drag({size.width(), size.height() / 2}, {size.width() * 2, size.height() / 2});
  const auto &fixed = *shape("t").as<TextProps>();
  EXPECT_FALSE(fixed.autoSize);
  EXPECT_NEAR(fixed.w, size.width() * 2, 1e-9);
  EXPECT_EQ(fixed.fontSize, 40);

  editor.replaceDocument({{sid("t"), 0, 0, 0, 1, props}}, {});
  select({"t"});
  drag({size.width(), size.height()}, {size.width() * 2, size.height()});
  EXPECT_NEAR(shape("t").as<TextProps>()->fontSize, 60, 1e-9);
  EXPECT_TRUE(shape("t").as<TextProps>()->autoSize);
}

TEST_F(EditorTest, BadgesShrinkNoFurtherThanEight) {
  add({sid("n"), 0, 0, 0, 1, NumberedProps{1, 40}});
  select({"n"});
  drag({40, 40}, {4, 4});
  EXPECT_EQ(shape("n").as<NumberedProps>()->diameter, 8);
}

TEST_F(EditorTest, RotatingTurnsShapesAboutTheirCommonCentre) {
  add(rect("a", 100, 100, 100, 100));
  add(rect("b", 300, 100, 100, 100));
  select({"a", "b"});
  const Vec handle = *editor.handlePosition(AnnoSelectionHandle::rotate(1));
  const Vec center{250, 150};
  press(handle.x, handle.y);
  EXPECT_TRUE(isIn<Interaction::Rotating>());
  const Vec turned = center + (handle - center).rotated(std::numbers::pi / 2);
  move(turned.x, turned.y);
  release(turned.x, turned.y);
  EXPECT_VEC_NEAR(Vec(shape("a").x, shape("a").y), Vec(300, 0), 1e-9);
  EXPECT_VEC_NEAR(Vec(shape("b").x, shape("b").y), Vec(300, 200), 1e-9);
  EXPECT_NEAR(shape("a").rotation, std::numbers::pi / 2, 1e-12);
  editor.undo();
  EXPECT_EQ(shape("a").rotation, 0);
}

TEST_F(EditorTest, ShiftRotatesTheChangeInFifteenDegreeSteps) {
  for (const auto &[degrees, expected] : {std::pair{37.0, 30.0}, std::pair{38.0, 45.0}}) {
    AnnoShape tilted = rect("r", 100, 100, 100, 100);
    tilted.rotation = 7 * std::numbers::pi / 180;
    editor.replaceDocument({tilted}, {});
    select({"r"});
    const auto bounds = *editor.selectionBounds();
    const Vec center = bounds.transform.apply(bounds.box.center());
    const Vec handle = *editor.handlePosition(AnnoSelectionHandle::rotate(2));
    press(handle.x, handle.y, {.shift = true});
    const Vec turned = center + (handle - center).rotated(degrees * std::numbers::pi / 180);
    move(turned.x, turned.y, {.shift = true});
    EXPECT_NEAR(shape("r").rotation * 180 / std::numbers::pi, 7 + expected, 1e-9);
    release(turned.x, turned.y);
  }
}

TEST_F(EditorTest, TheMiddleHandleBendsAndSnapsStraight) {
  add(arrow("a", 100, 100, {0, 0}, {200, 0}));
  select({"a"});
  for (const auto &[y, bend] : {std::pair{103.0, 0.0}, std::pair{130.0, 30.0}, std::pair{70.0, -30.0}}) {
    press(200, 100 + shape("a").as<ArrowProps>()->bend);
    EXPECT_TRUE(isIn<Interaction::DraggingArrowHandle>());
    move(200, y);
    release(200, y);
    EXPECT_NEAR(shape("a").as<ArrowProps>()->bend, bend, 1e-9);
  }
}

TEST_F(EditorTest, DraggingAnArrowEndBindsAndFreesIt) {
  add(rect("box", 400, 50, 100, 100));
  add(arrow("a", 100, 100, {0, 0}, {200, 0}));
  select({"a"});
  press(300, 100);
  move(450, 100);
  EXPECT_EQ(editor.hintedBindingId(), sid("box"));
  EXPECT_EQ(editor.document().arrowBindings(sid("a")).end->toId, sid("box"));
  move(600, 300);
  EXPECT_FALSE(editor.document().arrowBindings(sid("a")).end);
  move(450, 100);
  release(450, 100);
  EXPECT_FALSE(editor.hintedBindingId());
  EXPECT_TRUE(editor.document().arrowBindings(sid("a")).end);
  EXPECT_EQ(shape("a").as<ArrowProps>()->end, Vec(350, 0));
}

// MARK: text

struct TextClick {
  const char *name;
  TextAlign align;
  double x;
};

class TextCreation : public EditorTest, public testing::WithParamInterface<TextClick> {};

TEST_P(TextCreation, CentresTheFirstLineOnTheClick) {
  editor.current.textAlign = GetParam().align;
  editor.setTool(AnnotationTool::text);
  std::optional<AnnoShapeID> reported;
  editor.onEditingTextChanged = [&](const std::optional<AnnoShapeID> &id) { reported = id; };
  press(100, 200);
  release(100, 200);
  const AnnoShape &text = lastShape();
  EXPECT_EQ(text.x, GetParam().x);
  EXPECT_NEAR(text.y, 167.6, 1e-9);
  EXPECT_EQ(TextMeasure::measure(*text.as<TextProps>()), QSizeF(16, 64.8));
  EXPECT_EQ(editor.editingTextId(), text.id);
  EXPECT_EQ(reported, text.id);
  EXPECT_EQ(editor.selectedIds(), QSet<AnnoShapeID>{text.id});
  EXPECT_EQ(editor.undoStack().undoCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextCreation,
                         testing::Values(TextClick{"start", TextAlign::start, 100}, TextClick{"middle", TextAlign::middle, 92},
                                         TextClick{"end", TextAlign::end, 84}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EditorTest, TypingKeepsTheTextsAnchorAlsoWhenRotated) {
  editor.current.textAlign = TextAlign::middle;
  editor.createText({300, 300});
  const AnnoShapeID id = *editor.editingTextId();
  editor.updateEditingText(id, QStringLiteral("Centred words"));
  const AnnoShape &centred = *editor.document().shape(id);
  EXPECT_NEAR(centred.x + TextMeasure::measure(*centred.as<TextProps>()).width() / 2, 300, 1e-9);

  editor.stopEditingText();
  editor.current.textAlign = TextAlign::end;
  editor.createText({300, 500});
  const AnnoShapeID turned = *editor.editingTextId();
  editor.document().update(turned, [](AnnoShape &s) { s.rotation = std::numbers::pi / 2; });
  const AnnoShape before = *editor.document().shape(turned);
  editor.updateEditingText(turned, QStringLiteral("Right"));
  const AnnoShape &after = *editor.document().shape(turned);
  const double grown = TextMeasure::measure(*after.as<TextProps>()).width() - 16;
  EXPECT_NEAR(after.x, before.x, 1e-9);
  EXPECT_NEAR(after.y, before.y - grown, 1e-9);

  const int before2 = changes;
  editor.updateEditingText(turned, QStringLiteral("Right"));
  EXPECT_EQ(changes, before2);
}

TEST_F(EditorTest, EndingTheEditingDropsBlankTexts) {
  for (const QString &blank : {QStringLiteral("   "), QStringLiteral("\n")}) {
    editor.setTool(AnnotationTool::text);
    press(100, 100);
    const AnnoShapeID id = *editor.editingTextId();
    editor.updateEditingText(id, blank);
    editor.stopEditingText();
    EXPECT_FALSE(editor.document().shape(id));
    EXPECT_FALSE(editor.selectedIds().contains(id));
    EXPECT_EQ(editor.tool(), AnnotationTool::select);
  }
  editor.setTool(AnnotationTool::text);
  press(100, 100);
  const AnnoShapeID kept = *editor.editingTextId();
  editor.updateEditingText(kept, QStringLiteral(" a "));
  editor.setTool(AnnotationTool::select);
  editor.startEditingText(kept);
  editor.stopEditingText();
  EXPECT_TRUE(editor.document().shape(kept));
  EXPECT_EQ(editor.selectedIds(), QSet<AnnoShapeID>{kept});
  EXPECT_EQ(editor.tool(), AnnotationTool::select);

  const int before = changes;
  editor.stopEditingText();
  EXPECT_EQ(changes, before);
  add(rect("box", 0, 0, 10, 10));
  editor.startEditingText(sid("box"));
  editor.startEditingText(sid("gone"));
  EXPECT_FALSE(editor.editingTextId());
}

TEST_F(EditorTest, APressOnAnotherShapeEndsTextEditingAndSelectsIt) {
  add(rect("box", 400, 400, 100, 100, true));
  editor.setTool(AnnotationTool::text);
  press(100, 100);
  release(100, 100);
  const AnnoShapeID id = *editor.editingTextId();
  editor.updateEditingText(id, QStringLiteral("note"));
  press(450, 450);
  EXPECT_FALSE(editor.editingTextId());
  EXPECT_EQ(editor.selectedIds(), QSet<AnnoShapeID>{sid("box")});
  EXPECT_TRUE(isIn<Interaction::Translating>());
  release(450, 450);
  EXPECT_EQ(editor.document().shapes().size(), 2);
}

// MARK: history memory

TEST(AnnoEditorHistory, InkStrokesShareTheirPointsAcrossSteps) {
  AnnoEditor editor;
  editor.viewport = {QRectF(0, 0, 2000, 2000), QSizeF(2000, 2000)};
  editor.setTool(AnnotationTool::freehand);
  constexpr int kStrokes = 200, kPoints = 1000;
  for (int s = 0; s < kStrokes; ++s) {
    editor.pointerDown(PointerInfo::atView({10.0 + s, 10}, editor.viewport));
    for (int p = 1; p < kPoints; ++p)
      editor.pointerMove(PointerInfo::atView({10.0 + s + (p % 2), 10.0 + p}, editor.viewport));
    editor.pointerUp(PointerInfo::atView({10.0 + s, 10.0 + kPoints}, editor.viewport));
  }
  ASSERT_EQ(editor.undoStack().undoCount(), 200u);
  // The snapshots share every finished stroke with each other and with the
  // document: copied in full they would hold about a hundred times the ink.
  const std::size_t ink = std::size_t(kStrokes) * kPoints * sizeof(Vec);
  EXPECT_LT(editor.undoStack().cost(), 3 * ink);
  // Beyond the document, the history holds little more than its 200 shape lists.
  EXPECT_LT(editor.historyBytes(), ink);
}

TEST(AnnoEditorHistory, ResizingALargeDrawingTwoHundredTimesStaysWithinTheByteLimit) {
  constexpr std::size_t kLimit = std::size_t(4) << 20;
  AnnoEditor editor(kLimit);
  editor.viewport = {QRectF(0, 0, 2000, 2000), QSizeF(2000, 2000)};
  DrawProps ink;
  for (int p = 0; p < 20000; ++p) ink.points.append(Vec{double(p % 500), double(p / 100), 0.5});
  ink.isComplete = true;
  editor.replaceDocument({{sid("ink"), 100, 100, 0, 1, ink}}, {});
  editor.setSelectedIds({sid("ink")});
  editor.setTool(AnnotationTool::select);
  for (int step = 0; step < 200; ++step) {
    const Vec corner = *editor.handlePosition({AnnoSelectionHandle::Kind::bottomRight, 0});
    const Vec to = corner + Vec{step % 2 ? -3.0 : 3.0, 0};
    editor.pointerDown(PointerInfo::atView(corner, editor.viewport));
    editor.pointerMove(PointerInfo::atView(to, editor.viewport));
    editor.pointerUp(PointerInfo::atView(to, editor.viewport));
    ASSERT_LE(editor.historyBytes(), kLimit) << "step " << step;
  }
  // Every step rewrote 480 kB of points; only the newest ones are kept.
  EXPECT_GE(editor.undoStack().undoCount(), 5u);
  EXPECT_LT(editor.undoStack().undoCount(), 10u);
  const auto before = editor.document().snapshot();
  editor.undo();
  EXPECT_NE(editor.document().snapshot(), before);
  editor.redo();
  EXPECT_EQ(editor.document().snapshot(), before);

  // A single step larger than the limit is still kept, so the last action can be undone.
  AnnoEditor tight(16);
  tight.document().add(enginetest::rect("r", 0, 0, 1, 1));
  tight.markUndo();
  tight.document().add(enginetest::rect("s", 0, 0, 1, 1));
  tight.markUndo();
  EXPECT_EQ(tight.undoStack().undoCount(), 1u);
}
