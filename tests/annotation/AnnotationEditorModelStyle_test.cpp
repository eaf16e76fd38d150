#include "AnnotationBuilders.h"
#include "ModelFixture.h"
#include "annotation/AnnotationStylePreset.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace annotationtest;
using Engine::AnnotationTool;
using Property = AnnotationEditorModel::Property;

class ModelStyle : public ModelFixture {
protected:
  // A capture of the given size, loaded, with `shapes` in the document.
  void open(QSize size, const QList<Engine::AnnoShape> &shapes = {}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    loadNow(importCapture(image));
    model->engine().replaceDocument(shapes, {});
  }
  // A click with the select tool at a page point of an image shown at scale 1.
  void clickAt(QPointF point) {
    const QRectF frame(QPointF(0, 0), QSizeF(model->imageSize()));
    model->beginInteraction(point, frame, frame);
    model->updateInteraction(point, frame, frame);
    model->endInteraction(point, frame, frame);
  }
  void dragFrom(QPointF from, QPointF to) {
    const QRectF frame(QPointF(0, 0), QSizeF(model->imageSize()));
    model->beginInteraction(from, frame, frame);
    model->updateInteraction(to, frame, frame);
    model->endInteraction(to, frame, frame);
  }
  AnnotationStylePreset storedPreset() const { return AnnotationPresetStore::load(*defaults); }
  void storePreset(const QJsonObject &object) {
    defaults->setData(AnnotationPresetStore::kKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
  }
  QJsonObject presetJson(const AnnotationStylePreset &preset) {
    return QJsonDocument::fromJson(*preset.encoded()).object();
  }
};

struct StartingToolCase {
  const char *name;
  std::optional<const char *> setting;
  const char *storedTool;
  AnnotationTool expected;
};
class StartingTool : public ModelStyle, public testing::WithParamInterface<StartingToolCase> {};
TEST_P(StartingTool, FollowsTheSettingAndTheLastUsedTool) {
  const StartingToolCase &row = GetParam();
  if (row.setting) defaults->setString(QStringLiteral("annotationStartingTool"), QString::fromLatin1(*row.setting));
  AnnotationStylePreset preset;
  preset.selectedToolRawValue = QString::fromLatin1(row.storedTool);
  AnnotationPresetStore::save(*defaults, preset);
  open({100, 100});
  EXPECT_EQ(model->selectedTool(), row.expected);
  EXPECT_EQ(model->engine().tool(), row.expected);
}
const StartingToolCase kStartingToolCases[] = {
    {"setting_absent", std::nullopt, "arrow", AnnotationTool::select},
    {"last_used", "lastUsed", "freehand", AnnotationTool::freehand},
    {"last_used_unknown_tool", "lastUsed", "lasso", AnnotationTool::rectangle},
    {"explicit_arrow", "arrow", "freehand", AnnotationTool::arrow},
    {"unknown_setting", "Rectangle", "freehand", AnnotationTool::select},
};
INSTANTIATE_TEST_SUITE_P(Settings, StartingTool, testing::ValuesIn(kStartingToolCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModelStyle, APresetMissingOneKeyIsIgnoredWhole) {
  AnnotationStylePreset preset;
  preset.strokeWidth = 9;
  preset.textIsUnderline = true;
  QJsonObject json = presetJson(preset);
  json.remove(QStringLiteral("textIsUnderline"));
  storePreset(json);
  defaults->setString(QStringLiteral("annotationStartingTool"), QStringLiteral("lastUsed"));
  open({100, 100});
  EXPECT_EQ(model->strokeWidth(), 4);
  EXPECT_FALSE(model->textIsUnderline());
  EXPECT_EQ(model->selectedTool(), AnnotationTool::rectangle);
}

TEST_F(ModelStyle, SwatchesComeBackExactly) {
  open({100, 100});
  model->setSwatch(Engine::Swatches::readyGreen());
  ASSERT_TRUE(storedPreset().customSwatch.has_value());
  EXPECT_EQ(storedPreset().customSwatch->id, QStringLiteral("ready-green"));
  AnnotationEditorModel other = newModel();
  other.load(importCapture(annotationtest::quadrants(10, 10), QStringLiteral("other.png")), {});
  EXPECT_EQ(other.selectedSwatch(), Engine::Swatches::readyGreen());
  EXPECT_EQ(other.engine().current.swatch, Engine::Swatches::readyGreen());

  model->setSwatch(Engine::Swatches::green());
  EXPECT_FALSE(storedPreset().customSwatch.has_value());
  other.load(importCapture(annotationtest::quadrants(10, 10), QStringLiteral("third.png")), {});
  EXPECT_EQ(other.selectedSwatch(), Engine::Swatches::green());

  // An id of no built-in colour without its components comes back red.
  AnnotationStylePreset preset;
  preset.swatchID = QStringLiteral("ready-green");
  AnnotationPresetStore::save(*defaults, preset);
  other.load(importCapture(annotationtest::quadrants(10, 10), QStringLiteral("fourth.png")), {});
  EXPECT_EQ(other.selectedSwatch(), Engine::Swatches::red());
}

TEST_F(ModelStyle, StrokeWidthsAreInReferenceUnitsOfA900PixelSide) {
  open({1800, 1200}, {rectangle("box", 10, 10, 100, 100)});
  model->engine().setSelectedIds({sid("box")});
  ASSERT_TRUE(model->setStrokeWidth(4));
  EXPECT_EQ(model->engine().document().shape(sid("box"))->as<Engine::GeoProps>()->strokeWidth, 8);
  EXPECT_EQ(model->engine().current.strokeWidth, 4);

  model->engine().setSelectedIds({});
  ASSERT_TRUE(model->setStrokeWidth(7));
  model->selectTool(AnnotationTool::select);
  clickAt({60, 10});  // on the rectangle's 8-pixel outline
  ASSERT_EQ(model->engine().selectedIds(), QSet<Engine::AnnoShapeID>{sid("box")});
  EXPECT_EQ(model->strokeWidth(), 4);
  EXPECT_EQ(model->engine().current.strokeWidth, 4);
}

TEST_F(ModelStyle, OnASmallImageTheStrokeKeepsOnePixel) {
  open({90, 60}, {rectangle("box", 10, 10, 50, 40)});
  model->engine().setSelectedIds({sid("box")});
  ASSERT_TRUE(model->setStrokeWidth(4));
  EXPECT_EQ(model->engine().document().shape(sid("box"))->as<Engine::GeoProps>()->strokeWidth, 1);
  model->engine().setSelectedIds({});
  model->selectTool(AnnotationTool::select);
  clickAt({35, 10});
  EXPECT_EQ(model->strokeWidth(), 10);
}

TEST_F(ModelStyle, ASelectionOfSeveralShapesLeavesTheStyleAlone) {
  Engine::AnnoShape red = rectangle("red", 10, 10, 40, 40);
  red.as<Engine::GeoProps>()->swatch = Engine::Swatches::red();
  Engine::AnnoShape blue = arrow("blue", 100, 100, {40, 0, 1});
  blue.as<Engine::ArrowProps>()->swatch = Engine::Swatches::blue();
  blue.as<Engine::ArrowProps>()->dash = Engine::DashStyle::dotted;
  open({300, 300}, {red, blue});
  model->selectTool(AnnotationTool::select);
  model->setSwatch(Engine::Swatches::yellow());
  dragFrom({2, 2}, {180, 180});
  ASSERT_EQ(model->engine().selectedIds().size(), 2);
  EXPECT_EQ(model->selectedSwatch(), Engine::Swatches::yellow());
  EXPECT_EQ(model->dashStyle(), Engine::DashStyle::solid);
}

TEST_F(ModelStyle, ASolidRectangleGivesColourAndDashButNoWidth) {
  Engine::AnnoShape solid = rectangle("solid", 10, 10, 60, 60, true);
  solid.as<Engine::GeoProps>()->dash = Engine::DashStyle::dashed;
  solid.as<Engine::GeoProps>()->strokeWidth = 30;
  open({300, 300}, {solid});
  model->selectTool(AnnotationTool::select);
  clickAt({40, 40});
  ASSERT_EQ(model->engine().selectedIds().size(), 1);
  EXPECT_EQ(model->selectedSwatch(), Engine::Swatches::blue());
  EXPECT_EQ(model->dashStyle(), Engine::DashStyle::dashed);
  EXPECT_EQ(model->strokeWidth(), 4);
}

TEST_F(ModelStyle, ASelectedTextSetsTheControlsButNotTheNextText) {
  Engine::AnnoShape label = text("label", 20, 20, "Hello", 90);
  label.as<Engine::TextProps>()->align = Engine::TextAlign::middle;
  label.as<Engine::TextProps>()->isItalic = true;
  open({400, 300}, {label});
  model->selectTool(AnnotationTool::select);
  clickAt({40, 50});
  ASSERT_EQ(model->engine().selectedIds(), QSet<Engine::AnnoShapeID>{sid("label")});
  EXPECT_EQ(model->textFontSize(), 90);
  EXPECT_TRUE(model->textIsItalic());
  EXPECT_EQ(model->textAlignment(), AnnotationEditorModel::kAlignCenter);
  EXPECT_EQ(model->engine().current.textFontSize, 48);
  EXPECT_FALSE(model->engine().current.textIsItalic);
}

TEST_F(ModelStyle, StylingOnlyHighlightsRecordsOneStepAndChangesNothing) {
  open({300, 300}, {highlight("mark", 10, 10, 50, 20), highlight("mark2", 100, 10, 50, 20)});
  model->engine().setSelectedIds({sid("mark"), sid("mark2")});
  const auto before = model->engine().document().shapes();
  const std::size_t steps = model->engine().undoStack().undoCount();
  model->setSwatch(Engine::Swatches::purple());
  EXPECT_EQ(model->engine().document().shapes(), before);
  EXPECT_EQ(model->engine().undoStack().undoCount(), steps + 1);
}

TEST_F(ModelStyle, StyleSettersReachTheirShapeKinds) {
  open({900, 600}, {rectangle("box", 10, 10, 50, 50), arrow("arrow", 100, 100, {50, 0, 1}),
                    redaction("hide", 200, 200, 40, 20), freehand("ink", 300, 300, {{0, 0, 0.5}, {10, 10, 0.5}})});
  model->engine().setSelectedIds({sid("box"), sid("arrow"), sid("hide"), sid("ink")});
  model->setDashStyle(Engine::DashStyle::dotted);
  ASSERT_TRUE(model->setRedactionDensity(0.9));
  model->setSwatch(Engine::Swatches::orange());
  const auto &doc = model->engine().document();
  EXPECT_EQ(doc.shape(sid("box"))->as<Engine::GeoProps>()->dash, Engine::DashStyle::dotted);
  EXPECT_EQ(doc.shape(sid("arrow"))->as<Engine::ArrowProps>()->dash, Engine::DashStyle::dotted);
  EXPECT_EQ(doc.shape(sid("hide"))->as<Engine::RedactionProps>()->density, 0.9);
  EXPECT_EQ(doc.shape(sid("ink"))->as<Engine::DrawProps>()->swatch, Engine::Swatches::orange());
  EXPECT_EQ(doc.shape(sid("arrow"))->as<Engine::ArrowProps>()->swatch, Engine::Swatches::orange());
  // Three setters, three undo steps.
  model->undo();
  EXPECT_EQ(doc.shape(sid("arrow"))->as<Engine::ArrowProps>()->swatch,
            arrow("a", 0, 0, {}).as<Engine::ArrowProps>()->swatch);
  // The preset keeps no dash but is written by every setter.
  EXPECT_EQ(storedPreset().redactionDensity, 0.9);
}

TEST_F(ModelStyle, DeletingAndSelectingAll) {
  open({300, 300}, {rectangle("a", 10, 10, 20, 20), rectangle("b", 50, 50, 20, 20), arrow("arrow", 0, 0, {5, 5, 1})});
  EXPECT_TRUE(model->engine().document().setBinding(binding("arrow", "a", Engine::ArrowTerminal::end)));
  const std::size_t steps = model->engine().undoStack().undoCount();
  model->deleteSelectedAnnotation();
  EXPECT_EQ(model->engine().undoStack().undoCount(), steps);

  model->selectTool(AnnotationTool::arrow);
  const QString storedTool = storedPreset().selectedToolRawValue;
  model->selectAllAnnotations();
  EXPECT_EQ(model->selectedTool(), AnnotationTool::select);
  EXPECT_EQ(model->engine().selectedIds().size(), 3);
  EXPECT_EQ(storedPreset().selectedToolRawValue, storedTool);

  model->engine().setSelectedIds({sid("a")});
  model->deleteSelectedAnnotation();
  EXPECT_EQ(model->engine().document().shapes().size(), 2);
  EXPECT_TRUE(model->engine().document().bindings().isEmpty());
  EXPECT_TRUE(model->engine().selectedIds().isEmpty());
  model->undo();
  EXPECT_EQ(model->engine().document().shapes().size(), 3);
}

// The style lives in the engine: whoever changes it there, observers hear of
// each changed property once, and of nothing else.
TEST_F(ModelStyle, StyleChangesAreAnnouncedOnceWhereverTheyHappen) {
  Engine::AnnoShape dotted = arrow("dotted", 100, 100, {80, 0, 1});
  dotted.as<Engine::ArrowProps>()->dash = Engine::DashStyle::dotted;
  dotted.as<Engine::ArrowProps>()->swatch = Engine::Swatches::orange();
  dotted.as<Engine::ArrowProps>()->strokeWidth = 4;
  open({900, 600}, {dotted, text("label", 20, 300, "Hello", 90)});
  model->selectTool(AnnotationTool::select);
  model->setSwatch(Engine::Swatches::blue());
  ASSERT_TRUE(model->setStrokeWidth(4));

  QSignalSpy spy(model.get(), &AnnotationEditorModel::changed);
  model->setSwatch(Engine::Swatches::blue());
  ASSERT_TRUE(model->setStrokeWidth(4));
  model->selectTool(AnnotationTool::select);
  EXPECT_TRUE(announcements(spy).isEmpty());

  // Selecting the arrow copies its colour and dash; the width stays 4 (4 pixels on a 900-pixel side).
  clickAt({140, 100});
  ASSERT_EQ(model->engine().selectedIds(), QSet<Engine::AnnoShapeID>{sid("dotted")});
  auto heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::selectedSwatch), 1);
  EXPECT_EQ(heard.value(Property::dashStyle), 1);
  EXPECT_EQ(heard.value(Property::strokeWidth), 0);
  EXPECT_EQ(heard.value(Property::selectedTool), 0);
  EXPECT_EQ(model->selectedSwatch(), Engine::Swatches::orange());

  // A text's style shows in the controls only.
  spy.clear();
  clickAt({40, 340});
  heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::textFontSize), 1);
  EXPECT_EQ(heard.value(Property::textIsBold), 0);
  EXPECT_EQ(model->engine().current.textFontSize, 48);

  // The engine changing its own tool is heard through the model.
  model->selectTool(AnnotationTool::rectangle);
  spy.clear();
  model->engine().selectAll();
  heard = announcements(spy);
  EXPECT_EQ(heard.value(Property::selectedTool), 1);
  EXPECT_EQ(model->selectedTool(), AnnotationTool::select);
}

// MARK: text style

TEST_F(ModelStyle, TextSettersFollowTheSingleSelectedText) {
  open({400, 300}, {text("one", 10, 10, "One"), text("two", 10, 100, "Two"), rectangle("box", 200, 200, 40, 40)});
  // No selection, text tool: the model's own values are offered.
  model->selectTool(AnnotationTool::text);
  EXPECT_TRUE(model->isTextStyleAvailable());
  ASSERT_TRUE(model->setTextFontSize(2));
  EXPECT_EQ(model->textFontSize(), 4);
  EXPECT_EQ(model->engine().current.textFontSize, 4);
  EXPECT_EQ(storedPreset().textFontSize, 4);

  model->engine().setSelectedIds({sid("box")});
  EXPECT_FALSE(model->isTextStyleAvailable());

  model->engine().setSelectedIds({sid("one")});
  EXPECT_TRUE(model->isTextStyleAvailable());
  EXPECT_EQ(model->selectedTextFontSize(), 24);
  model->setTextAlignment(AnnotationEditorModel::kAlignCenter);
  EXPECT_EQ(model->engine().document().shape(sid("one"))->as<Engine::TextProps>()->align, Engine::TextAlign::middle);
  EXPECT_EQ(model->engine().current.textAlign, Engine::TextAlign::middle);
  model->setTextAlignment(4);  // natural
  EXPECT_EQ(model->textAlignment(), 4);
  EXPECT_EQ(model->engine().document().shape(sid("one"))->as<Engine::TextProps>()->align, Engine::TextAlign::start);

  // The same value still records a step.
  const std::size_t steps = model->engine().undoStack().undoCount();
  model->setTextBold(true);
  EXPECT_EQ(model->engine().undoStack().undoCount(), steps + 1);

  // Two texts: the model, engine and preset change, neither shape does.
  model->engine().setSelectedIds({sid("one"), sid("two")});
  EXPECT_FALSE(model->isTextStyleAvailable());
  const auto before = model->engine().document().shapes();
  model->setTextFontFamily(Engine::AnnoFontFamily::rounded);
  model->setTextItalic(true);
  model->setTextUnderline(true);
  EXPECT_EQ(model->engine().document().shapes(), before);
  EXPECT_EQ(model->engine().current.fontFamily, Engine::AnnoFontFamily::rounded);
  EXPECT_TRUE(model->engine().current.textIsUnderline);
  EXPECT_EQ(storedPreset().textFontName, QStringLiteral("rounded"));
}

// MARK: inspector

struct InspectorCase {
  const char *name;
  AnnotationTool tool;
  bool color, stroke, dash, redaction, text;
};
class InspectorByTool : public ModelStyle, public testing::WithParamInterface<InspectorCase> {};
TEST_P(InspectorByTool, OffersTheControlsOfTheTool) {
  const InspectorCase &row = GetParam();
  open({100, 100});
  model->selectTool(row.tool);
  EXPECT_EQ(model->isColorStyleAvailable(), row.color);
  EXPECT_EQ(model->isStrokeStyleAvailable(), row.stroke);
  EXPECT_EQ(model->isDashStyleAvailable(), row.dash);
  EXPECT_EQ(model->isRedactionStyleAvailable(), row.redaction);
  EXPECT_EQ(model->isTextStyleAvailable(), row.text);
  EXPECT_EQ(model->inspectedTool(), row.tool == AnnotationTool::select ? std::nullopt : std::optional(row.tool));
}
const InspectorCase kInspectorCases[] = {
    {"select", AnnotationTool::select, false, false, false, false, false},
    {"rectangle", AnnotationTool::rectangle, true, true, true, false, false},
    {"filled_rectangle", AnnotationTool::filledRectangle, true, false, false, false, false},
    {"ellipse", AnnotationTool::ellipse, true, true, true, false, false},
    {"line", AnnotationTool::line, true, true, true, false, false},
    {"arrow", AnnotationTool::arrow, true, true, true, false, false},
    {"freehand", AnnotationTool::freehand, true, true, false, false, false},
    {"numbered_circle", AnnotationTool::numberedCircle, true, false, false, false, false},
    {"text", AnnotationTool::text, true, false, false, false, true},
    {"highlight", AnnotationTool::highlight, false, false, false, false, false},
    {"pixelate", AnnotationTool::pixelate, false, false, false, true, false},
    {"blur", AnnotationTool::blur, false, false, false, true, false},
};
INSTANTIATE_TEST_SUITE_P(Tools, InspectorByTool, testing::ValuesIn(kInspectorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ModelStyle, InspectorWithASelectionLooksAtEveryShape) {
  open({300, 300}, {rectangle("solid", 10, 10, 40, 40, true), freehand("ink", 100, 100, {{0, 0, 0.5}, {9, 9, 0.5}}),
                    redaction("hide", 10, 200, 40, 20), highlight("mark", 100, 200, 40, 20)});
  model->engine().setSelectedIds({sid("ink"), sid("solid")});
  EXPECT_EQ(model->inspectedTool(), AnnotationTool::filledRectangle);  // first in document order
  EXPECT_TRUE(model->isColorStyleAvailable());
  EXPECT_TRUE(model->isStrokeStyleAvailable());
  EXPECT_FALSE(model->isDashStyleAvailable());
  model->engine().setSelectedIds({sid("hide"), sid("mark")});
  EXPECT_FALSE(model->isColorStyleAvailable());
  EXPECT_FALSE(model->isStrokeStyleAvailable());
  EXPECT_FALSE(model->isDashStyleAvailable());
  EXPECT_TRUE(model->isRedactionStyleAvailable());
  model->engine().setSelectedIds({sid("mark")});
  EXPECT_FALSE(model->isRedactionStyleAvailable());
  EXPECT_FALSE(model->isColorStyleAvailable());
}

// MARK: background state

TEST_F(ModelStyle, HoveredFillsArePreviewedWithoutTouchingTheLook) {
  open({100, 100});
  const auto solid = AnnotationBackgroundStyle::solid({QStringLiteral("s"), QStringLiteral("S"), 1, 0, 0, 1});
  const auto gradientA = AnnotationBackgroundStyle::gradient({QStringLiteral("a"), QStringLiteral("A"), {}, {}, {}});
  const auto gradientB = AnnotationBackgroundStyle::gradient({QStringLiteral("b"), QStringLiteral("B"), {}, {}, {}});

  // No fill: nothing is previewed.
  model->previewBackground(gradientA, true);
  EXPECT_EQ(model->displayedBackgroundStyle(), AnnotationBackgroundStyle::none());
  model->previewBackground(gradientA, false);

  AnnotationBackgroundSettings look;
  look.style = solid;
  ASSERT_TRUE(model->setBackgroundSettings(look));
  model->previewBackground(gradientA, true);
  EXPECT_EQ(model->displayedBackgroundStyle(), gradientA);
  EXPECT_EQ(model->backgroundSettings().style, solid);
  model->previewBackground(gradientB, true);
  model->previewBackground(gradientA, false);  // a late leave of A
  EXPECT_EQ(model->displayedBackgroundStyle(), gradientB);
  model->previewBackground(gradientB, false);
  EXPECT_EQ(model->displayedBackgroundStyle(), solid);
  model->previewBackground(AnnotationBackgroundStyle::none(), true);
  EXPECT_EQ(model->displayedBackgroundStyle(), solid);
}
