#include "annotation/widgets/AnnotationEditorInspector.h"
#include "annotation/widgets/AnnotationFocusPositionPad.h"
#include "annotation/widgets/AnnotationProgressiveBlurInspector.h"
#include "annotation/widgets/AnnotationScreenshotBorderInspector.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"

#include "platform/Appearance.h"
#include "support/ReferenceImage.h"
#include "ui/Palette.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/KitLabel.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using Engine::AnnotationSwatch;

namespace {

// Sections that record the order of editor actions and writes.
class BlurBorderSectionTest : public testing::Test {
protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Appearance::shared().forceReducedMotion(true);
  }
  void TearDown() override {
    Appearance::shared().forceReducedMotion(std::nullopt);
    QLocale::setDefault(QLocale::c());
  }

  std::unique_ptr<AnnotationScreenshotBorderInspector> makeBorder() {
    auto view = std::make_unique<AnnotationScreenshotBorderInspector>(
        colorPanel, [this] { return border; },
        [this](const AnnotationScreenshotBorderSettings &next) {
          calls << QStringLiteral("set");
          border = next;
        },
        [this] { calls << QStringLiteral("action"); });
    show(view.get());
    return view;
  }

  std::unique_ptr<AnnotationProgressiveBlurInspector> makeBlur() {
    auto view = std::make_unique<AnnotationProgressiveBlurInspector>(
        [this] { return blur; },
        [this](const AnnotationProgressiveBlurSettings &next) {
          calls << QStringLiteral("set");
          blur = next;
        },
        [this] { calls << QStringLiteral("action"); });
    show(view.get());
    return view;
  }

  static void show(QWidget *view) {
    view->resize(268, view->sizeHint().height());
    view->show();
    QApplication::setActiveWindow(view);
    EXPECT_TRUE(QTest::qWaitForWindowActive(view));
    // Activation hands the focus to the first field; an inspector starts without it.
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
  }

  // Types into a slider's field and commits with Return.
  static void type(InspectorSlider *slider, const QString &text) {
    slider->valueField()->setFocus();
    QTest::keyClick(slider->valueField(), Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(slider->valueField(), &press);
    }
    QTest::keyClick(slider->valueField(), Qt::Key_Return);
  }

  static void clickSegment(InspectorSegmented *picker, int index) {
    QWidget *segment = picker->segments().at(index);
    QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
  }

  AnnotationColorPanelBridge colorPanel;
  AnnotationScreenshotBorderSettings border;
  AnnotationProgressiveBlurSettings blur;
  QStringList calls;
};

TEST_F(BlurBorderSectionTest, BorderShowsItsDefaultsAsPercentages) {
  auto view = makeBorder();
  EXPECT_EQ(view->thicknessSlider()->valueField()->text(), QStringLiteral("1.2%"));
  EXPECT_EQ(view->opacitySlider()->valueField()->text(), QStringLiteral("100%"));
  border.thickness = 0.08;
  border.opacity = 0.004;
  view->refresh();
  EXPECT_EQ(view->thicknessSlider()->valueField()->text(), QStringLiteral("8.0%"));
  EXPECT_EQ(view->opacitySlider()->valueField()->text(), QStringLiteral("0%"));
}

TEST_F(BlurBorderSectionTest, PickingAColourWritesOnlyTheColourAfterTheEditorAction) {
  border.isEnabled = true;
  border.thickness = 0.03;
  border.opacity = 0.6;
  auto view = makeBorder();
  const QList<QWidget *> buttons = view->colorStrip()->swatchButtons();
  const int blue = Engine::Swatches::palette().indexOf(Engine::Swatches::blue());
  ASSERT_GE(blue, 0);
  QTest::mouseClick(buttons.at(blue), Qt::LeftButton, {}, buttons.at(blue)->rect().center());
  EXPECT_EQ(calls, (QStringList{"action", "set"}));
  EXPECT_EQ(border.color, Engine::Swatches::blue());
  EXPECT_TRUE(border.isEnabled);
  EXPECT_DOUBLE_EQ(border.thickness, 0.03);
  EXPECT_DOUBLE_EQ(border.opacity, 0.6);
}

TEST_F(BlurBorderSectionTest, TypedBorderValuesAreReadAsPercentagesAndKeepTheRest) {
  border.color = Engine::Swatches::red();
  auto view = makeBorder();
  type(view->thicknessSlider(), QStringLiteral("2.5%"));
  EXPECT_EQ(calls, (QStringList{"action", "set"}));
  EXPECT_NEAR(border.thickness, 0.025, 1e-9);
  EXPECT_EQ(border.color, Engine::Swatches::red());
  EXPECT_DOUBLE_EQ(border.opacity, 1);
  EXPECT_FALSE(border.isEnabled);
  // Beyond the range: held to the largest thickness.
  type(view->thicknessSlider(), QStringLiteral("50"));
  EXPECT_DOUBLE_EQ(border.thickness, 0.08);
  type(view->opacitySlider(), QStringLiteral("40"));
  EXPECT_NEAR(border.opacity, 0.4, 1e-9);
  EXPECT_DOUBLE_EQ(border.thickness, 0.08);
}

TEST_F(BlurBorderSectionTest, FocusPositionTextRoundsHalvesAwayFromZero) {
  const struct {
    QPointF position;
    const char *text;
  } rows[] = {{{0.5, 0.5}, "50, 50"}, {{0.333, 1}, "33, 100"}, {{0.125, 0.875}, "13, 88"}, {{0, 0.004}, "0, 0"}};
  for (const auto &row : rows)
    EXPECT_EQ(AnnotationProgressiveBlurInspector::focusPositionText(row.position), QString::fromLatin1(row.text))
        << row.text;
}

TEST_F(BlurBorderSectionTest, SegmentsWriteAfterTheEditorActionAndFocusHelpFollowsTheEdgeMode) {
  auto view = makeBlur();
  EXPECT_EQ(view->focusSlider()->toolTip(), QStringLiteral("Choose the size of the sharp area across the scene"));
  clickSegment(view->edgeModePicker(), 0);
  EXPECT_EQ(calls, (QStringList{"action", "set"}));
  EXPECT_EQ(blur.edgeMode, AnnotationProgressiveBlurEdgeMode::clipped);
  EXPECT_EQ(view->focusSlider()->toolTip(), QStringLiteral("Choose the size of the sharp area inside the frame"));
  EXPECT_EQ(view->edgeModePicker()->segments().at(0)->toolTip(),
            QStringLiteral("Blur only the screenshot content inside its frame"));
  clickSegment(view->modePicker(), 1);
  EXPECT_EQ(blur.mode, AnnotationProgressiveBlurMode::directional);
  EXPECT_EQ(blur.edgeMode, AnnotationProgressiveBlurEdgeMode::clipped);
  EXPECT_EQ(calls.size(), 4);
}

// The columns of `area` in `picture` that hold ink: a pixel well apart from the area's own background.
std::pair<int, int> inkColumns(const QImage &picture, const QRect &area) {
  const QColor ground = picture.pixelColor(area.left() + 1, area.center().y());
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor c = picture.pixelColor(x, y);
      if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 90) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

// Each segment of "Apply to" and "Mode" shows its symbol before its title:
// its ink begins a symbol's width left of where its title alone begins.
TEST_F(BlurBorderSectionTest, EverySegmentShowsItsSymbolBeforeItsTitle) {
  auto view = makeBlur();
  for (InspectorSegmented *picker : {view->edgeModePicker(), view->modePicker()}) {
    const QList<QVariant> options = picker->options();
    InspectorSegmented titlesOnly(
        options, [](const QVariant &) { return false; }, [](const QVariant &) {},
        [picker](const QVariant &o) { return picker->segments().at(picker->options().indexOf(o))->accessibleName(); });
    titlesOnly.resize(picker->size());
    const QImage shown = picker->grab().toImage();
    const QImage plain = titlesOnly.grab().toImage();
    for (int index = 0; index < options.size(); ++index) {
      SCOPED_TRACE(picker->segments().at(index)->accessibleName().toStdString());
      const QRect area = picker->segments().at(index)->geometry().adjusted(2, 2, -2, -2);
      const auto [shownLeft, shownRight] = inkColumns(shown, area);
      const auto [plainLeft, plainRight] = inkColumns(plain, area);
      ASSERT_GE(shownLeft, 0);
      ASSERT_GE(plainLeft, 0);
      EXPECT_LE(shownLeft, plainLeft - 6) << "a symbol stands before the title";
      EXPECT_GE(shownRight - shownLeft, plainRight - plainLeft + 8);
    }
  }
}

TEST_F(BlurBorderSectionTest, TheAngleShowsOnlyForADirectionalBlurAndItsRowKeepsItsHeight) {
  auto view = makeBlur();
  const int rowHeight = view->angleHolder()->height();
  EXPECT_GE(rowHeight, AnnotationProgressiveBlurInspector::kAngleSpacerHeight);
  EXPECT_FALSE(view->angleSlider()->isVisible());
  clickSegment(view->modePicker(), 1);
  EXPECT_TRUE(view->angleSlider()->isVisible());
  const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(view->angleSlider()->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_DOUBLE_EQ(fade->opacity(), 1);
  QApplication::processEvents();
  EXPECT_EQ(view->angleHolder()->height(), rowHeight);
  clickSegment(view->modePicker(), 0);
  EXPECT_FALSE(view->angleSlider()->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(view->angleHolder()->height(), rowHeight);
}

TEST_F(BlurBorderSectionTest, TypedBlurValuesAcceptTheirUnitsAndStayInRange) {
  blur.mode = AnnotationProgressiveBlurMode::directional;
  auto view = makeBlur();
  EXPECT_EQ(view->strengthSlider()->valueField()->text(), QStringLiteral("18"));
  EXPECT_EQ(view->falloffSlider()->valueField()->text(), QStringLiteral("0.55"));
  EXPECT_EQ(view->focusSlider()->valueField()->text(), QStringLiteral("45%"));
  const struct {
    InspectorSlider *slider;
    const char *typed;
    double AnnotationProgressiveBlurSettings::*field;
    double stored;
  } rows[] = {
      {view->focusSlider(), "120%", &AnnotationProgressiveBlurSettings::focusSize, 1},
      {view->focusSlider(), "30", &AnnotationProgressiveBlurSettings::focusSize, 0.3},
      {view->angleSlider(), "200°", &AnnotationProgressiveBlurSettings::directionDegrees, 180},
      {view->angleSlider(), "30 degrees", &AnnotationProgressiveBlurSettings::directionDegrees, 30},
      {view->angleSlider(), "45deg", &AnnotationProgressiveBlurSettings::directionDegrees, 45},
      {view->strengthSlider(), "0", &AnnotationProgressiveBlurSettings::strength, 0},
      {view->falloffSlider(), "0.2", &AnnotationProgressiveBlurSettings::falloff, 0.2},
  };
  for (const auto &row : rows) {
    calls.clear();
    type(row.slider, QString::fromUtf8(row.typed));
    EXPECT_NEAR(blur.*row.field, row.stored, 1e-9) << row.typed;
    EXPECT_EQ(calls, (QStringList{"action", "set"})) << row.typed;
  }
  EXPECT_EQ(blur.mode, AnnotationProgressiveBlurMode::directional);
  EXPECT_EQ(blur.focusPosition, QPointF(0.5, 0.5));
}

TEST_F(BlurBorderSectionTest, DraggingOnThePadMovesTheFocusAfterOneEditorAction) {
  auto view = makeBlur();
  AnnotationFocusPositionPad *pad = view->focusPad();
  const QPoint start(pad->width() / 4, pad->height() / 4);
  QTest::mousePress(pad, Qt::LeftButton, {}, start);
  QTest::mouseMove(pad, QPoint(pad->width() / 2, pad->height() / 2));
  QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(pad->width() / 2, pad->height() / 2));
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.first(), QStringLiteral("action"));
  EXPECT_EQ(calls.count(QStringLiteral("action")), 1);
  EXPECT_NEAR(blur.focusPosition.x(), 0.5, 0.01);
  EXPECT_NEAR(blur.focusPosition.y(), 0.5, 0.01);
  blur.focusPosition = {0.25, 1};
  view->refresh();
  EXPECT_EQ(view->focusPositionLabel()->text(), QStringLiteral("25, 100"));
}

// Both sections on the inspector's ground, a directional blur off centre.
QImage photographBlurAndBorder(bool dark) {
  Appearance::shared().forceDark(dark);
  QWidget panel;
  panel.setAutoFillBackground(true);
  QPalette ground = panel.palette();
  ground.setColor(QPalette::Window, Palette::editorPanel().resolve(dark));
  panel.setPalette(ground);
  auto *column = new QVBoxLayout(&panel);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(20);
  const auto noAction = [] {};
  AnnotationScreenshotBorderSettings border;
  border.color = Engine::Swatches::blue();
  AnnotationColorPanelBridge colorPanel;
  column->addWidget(
      new AnnotationScreenshotBorderInspector(colorPanel, [border] { return border; }, [](const auto &) {}, noAction));
  AnnotationProgressiveBlurSettings blur;
  blur.mode = AnnotationProgressiveBlurMode::directional;
  blur.edgeMode = AnnotationProgressiveBlurEdgeMode::clipped;
  blur.directionDegrees = 30;
  blur.focusPosition = {0.3, 0.6};
  column->addWidget(new AnnotationProgressiveBlurInspector([blur] { return blur; }, [](const auto &) {}, noAction));
  panel.resize(296, panel.sizeHint().height());
  panel.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
  if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
  QApplication::processEvents();
  QImage image = panel.grab().toImage();
  Appearance::shared().forceDark(std::nullopt);
  return image;
}

TEST_F(BlurBorderSectionTest, TheSectionsLookRightInLightAndDark) {
  const testsupport::ImageTolerance tolerance{12, 300};
  EXPECT_TRUE(testsupport::matchesReference(photographBlurAndBorder(false),
                                            QStringLiteral("annotation/blur-border-sections-light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(photographBlurAndBorder(true),
                                            QStringLiteral("annotation/blur-border-sections-dark"), tolerance));
}

// The pad alone, over a position of its own.
class FocusPadTest : public testing::Test {
protected:
  void SetUp() override { Appearance::shared().forceReducedMotion(true); }
  void TearDown() override { Appearance::shared().forceReducedMotion(std::nullopt); }

  std::unique_ptr<AnnotationFocusPositionPad> makePad(int width = 236) {
    auto pad = std::make_unique<AnnotationFocusPositionPad>([this] { return state; },
                                                            [this](QPointF p) { state.position = p; },
                                                            [this] { ++began; });
    pad->resize(width, AnnotationFocusPositionPad::kHeight);
    pad->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pad.get()));
    return pad;
  }

  AnnotationFocusPositionPad::State state;
  int began = 0;
};

TEST_F(FocusPadTest, ADragBeyondTheEdgesPinsTheFocusToThePad) {
  auto pad = makePad();
  QTest::mousePress(pad.get(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_TRUE(pad->isDragging());
  EXPECT_DOUBLE_EQ(pad->markerDiameter(), 12);
  QMouseEvent beyond(QEvent::MouseMove, QPointF(pad->width() + 80, -40), pad->mapToGlobal(QPointF(pad->width() + 80, -40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pad.get(), &beyond);
  EXPECT_EQ(state.position, QPointF(1, 0));
  QMouseEvent before(QEvent::MouseMove, QPointF(-5, 500), pad->mapToGlobal(QPointF(-5, 500)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pad.get(), &before);
  EXPECT_EQ(state.position, QPointF(0, 1));
  QTest::mouseRelease(pad.get(), Qt::LeftButton, {}, QPoint(0, 117));
  EXPECT_FALSE(pad->isDragging());
  EXPECT_DOUBLE_EQ(pad->markerDiameter(), 10);
  EXPECT_EQ(began, 1);
}

TEST_F(FocusPadTest, AClickMovesTheFocusAndADoubleClickCentresIt) {
  auto pad = makePad(200);
  QTest::mouseClick(pad.get(), Qt::LeftButton, {}, QPoint(50, 59));
  EXPECT_EQ(began, 1);
  EXPECT_NEAR(state.position.x(), 0.25, 1e-9);
  EXPECT_NEAR(state.position.y(), 59.0 / 118, 1e-9);
  EXPECT_EQ(pad->focusPoint(), QPointF(50, 59));
  QTest::mouseDClick(pad.get(), Qt::LeftButton, {}, QPoint(150, 20));
  EXPECT_GE(began, 2);
  EXPECT_EQ(state.position, QPointF(0.5, 0.5));
}

TEST_F(FocusPadTest, TheFocusAreaIsMeasuredWithTheBlurGeometry) {
  auto pad = makePad(200);
  state.focusSize = 0;
  // 8 % of the shorter side across.
  EXPECT_NEAR(pad->focusArea().width(), 0.08 * 118, 1e-9);
  EXPECT_EQ(pad->focusArea().center(), QPointF(100, 59));
  state.focusSize = 1;
  state.position = {0.25, 0.25};
  // Reaches the farthest corner, the bottom right.
  EXPECT_NEAR(pad->focusArea().width() / 2, std::hypot(150, 118 * 0.75), 1e-9);

  state.mode = AnnotationProgressiveBlurMode::directional;
  state.focusSize = 0;
  EXPECT_NEAR(pad->focusArea().height(), 2 * 0.025 * 118, 1e-9);
  EXPECT_NEAR(pad->focusArea().width(), 2 * std::hypot(200, 118), 1e-9);
  auto narrow = makePad(30);
  // Half-width 0.75: still 2 points high.
  EXPECT_DOUBLE_EQ(narrow->focusArea().height(), 2);
}

TEST_F(FocusPadTest, TheAccessibilityValueTruncatesItsPercentages) {
  EXPECT_EQ(AnnotationFocusPositionPad::accessibilityValue({}), QStringLiteral("X 50, Y 50, size 45 percent"));
  EXPECT_EQ(AnnotationFocusPositionPad::accessibilityValue(
                {{0.999, 0.336}, AnnotationProgressiveBlurMode::directional, 0.459, 30}),
            QStringLiteral("X 99, Y 33, size 45 percent"));
  auto pad = makePad();
  EXPECT_EQ(pad->accessibleName(), QStringLiteral("Blur focus position"));
}

}  // namespace
