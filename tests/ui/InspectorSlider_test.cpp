#include "RenderSheet.h"

#include "platform/Appearance.h"
#include "support/TestEnvironment.h"
#include "ui/InspectorSlider.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SliderTest : public testing::Test {
protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Appearance::shared().forceReducedMotion(true);
  }
  void TearDown() override {
    Appearance::shared().forceReducedMotion(std::nullopt);
    QLocale::setDefault(QLocale::c());
  }

  // A shown, focused window around the slider, so that the field can take the focus.
  std::unique_ptr<InspectorSlider> make(double value, double lower, double upper, const InspectorValueFormat &format,
                                        int width = 214) {
    auto slider = std::make_unique<InspectorSlider>(QStringLiteral("Duration"), value, lower, upper, format);
    slider->resize(width, 40);
    slider->show();
    QApplication::setActiveWindow(slider.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(slider.get()));
    // Activation hands the focus to the field; an inspector starts without it.
    slider->valueField()->clearFocus();
    return slider;
  }

  void type(InspectorSlider &slider, const QString &text, Qt::Key finish = Qt::Key_Return) {
    slider.valueField()->setFocus();
    EXPECT_TRUE(slider.valueField()->hasFocus());
    QTest::keyClick(slider.valueField(), Qt::Key_A, Qt::ControlModifier);
    typeText(slider, text);
    QTest::keyClick(slider.valueField(), finish);
  }

  // Key by key, also characters outside ASCII.
  static void typeText(InspectorSlider &slider, const QString &text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(slider.valueField(), &press);
    }
  }

  // Presses the track at `x`, the knob's centre when the knob is there.
  void pressTrack(InspectorSlider &slider, qreal x) {
    QTest::mousePress(slider.track(), Qt::LeftButton, {}, QPoint(int(x), 9));
    QTest::mouseRelease(slider.track(), Qt::LeftButton, {}, QPoint(int(x), 9));
  }
};

}  // namespace

TEST_F(SliderTest, TypedValueWithUnitIsReadAndShownInTheFormat) {
  auto slider = make(1, 0, 10, InspectorValueFormat::seconds());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("1.00 s"));
  type(*slider, QStringLiteral("2.5 SEC"));
  EXPECT_EQ(slider->value(), 2.5);
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.at(0).at(0).toDouble(), 2.5);
  EXPECT_FALSE(slider->valueField()->hasFocus());
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("2.50 s"));
}

TEST_F(SliderTest, EditingShowsThePlainNumberAllSelected) {
  auto slider = make(2.5, 0, 10, InspectorValueFormat::seconds());
  slider->valueField()->setFocus();
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("2.50"));
  EXPECT_EQ(slider->valueField()->selectedText(), QStringLiteral("2.50"));
}

TEST_F(SliderTest, UnreadableTextChangesNothingAndShowsTheValueAgain) {
  auto slider = make(3, 0, 10, InspectorValueFormat::pixels());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  type(*slider, QStringLiteral("px 12"));
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(edited.count(), 0);
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("3 px"));
}

TEST_F(SliderTest, ReturnOnTheUnchangedTextKeepsAnUnroundedValue) {
  auto slider = make(2.503, 0, 10, InspectorValueFormat::seconds());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  slider->valueField()->setFocus();
  QTest::keyClick(slider->valueField(), Qt::Key_Return);
  EXPECT_EQ(slider->value(), 2.503);
  EXPECT_EQ(edited.count(), 0);
}

TEST_F(SliderTest, EscapeDropsTheTypedText) {
  auto slider = make(4, 0, 10, InspectorValueFormat::integer());
  type(*slider, QStringLiteral("9"), Qt::Key_Escape);
  EXPECT_EQ(slider->value(), 4);
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("4"));
  EXPECT_FALSE(slider->valueField()->hasFocus());
}

TEST_F(SliderTest, TypedValuesAreLimitedToTheRange) {
  auto slider = make(4, 0, 10, InspectorValueFormat::integer());
  type(*slider, QStringLiteral("\u221250"));
  EXPECT_EQ(slider->value(), 0);
  type(*slider, QStringLiteral("1e9"));
  EXPECT_EQ(slider->value(), 10);
}

TEST_F(SliderTest, PercentFormatTypesShownNumbers) {
  auto slider = make(0.2, 0, 1, InspectorValueFormat{100, 0, QStringLiteral("%"), false, 0.01, {QStringLiteral("%")}});
  type(*slider, QStringLiteral("50"));
  EXPECT_DOUBLE_EQ(slider->value(), 0.5);
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("50%"));
}

TEST_F(SliderTest, ArrowKeysInTheFieldCommitThenStep) {
  auto slider = make(4, 0, 10, InspectorValueFormat::integer());
  slider->valueField()->setFocus();
  QTest::keyClick(slider->valueField(), Qt::Key_A, Qt::ControlModifier);
  typeText(*slider, QStringLiteral("7"));
  QTest::keyClick(slider->valueField(), Qt::Key_Up);
  EXPECT_EQ(slider->value(), 8);
  // Still editing: the fresh number is in the field, all selected.
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("8"));
  EXPECT_EQ(slider->valueField()->selectedText(), QStringLiteral("8"));
  QTest::keyClick(slider->valueField(), Qt::Key_Down);
  QTest::keyClick(slider->valueField(), Qt::Key_Down);
  EXPECT_EQ(slider->value(), 6);
}

TEST_F(SliderTest, TrackArrowKeysStepWhenFocused) {
  auto slider = make(0.5, 0, 1, InspectorValueFormat::seconds());
  slider->track()->setFocus();
  QTest::keyClick(slider->track(), Qt::Key_Right);
  EXPECT_DOUBLE_EQ(slider->value(), 0.51);
  QTest::keyClick(slider->track(), Qt::Key_Left);
  QTest::keyClick(slider->track(), Qt::Key_Left);
  EXPECT_DOUBLE_EQ(slider->value(), 0.49);
}

TEST_F(SliderTest, DraggingToTheEndsGivesExactlyTheBounds) {
  auto slider = make(30, -100, 100, InspectorValueFormat::integer());
  pressTrack(*slider, 0);
  EXPECT_EQ(slider->value(), -100);
  pressTrack(*slider, 213);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(slider->fraction(), 1.0);
}

TEST_F(SliderTest, KnobSnapsToZeroWithinFourPointsOfTheMiddle) {
  // 214 points wide: the knob travels 200 points, one point per unit.
  auto slider = make(50, -100, 100, InspectorValueFormat::integer());
  pressTrack(*slider, 7 + 100 + 3);
  EXPECT_EQ(slider->value(), 0);
  pressTrack(*slider, 7 + 100 - 4);
  EXPECT_EQ(slider->value(), 0);
  pressTrack(*slider, 7 + 100 + 6);
  EXPECT_EQ(slider->value(), 6);
}

TEST_F(SliderTest, DragCommitsTheFieldFirstAndTakesTheFocus) {
  auto slider = make(0, 0, 100, InspectorValueFormat::integer());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  slider->valueField()->setFocus();
  QTest::keyClick(slider->valueField(), Qt::Key_A, Qt::ControlModifier);
  typeText(*slider, QStringLiteral("40"));
  QTest::mousePress(slider->track(), Qt::LeftButton, {}, QPoint(7 + 200, 9));
  EXPECT_TRUE(slider->isDragging());
  EXPECT_TRUE(slider->track()->hasFocus());
  QTest::mouseRelease(slider->track(), Qt::LeftButton, {}, QPoint(7 + 200, 9));
  EXPECT_FALSE(slider->isDragging());
  ASSERT_EQ(edited.count(), 2);
  EXPECT_EQ(edited.at(0).at(0).toDouble(), 40);
  EXPECT_EQ(edited.at(1).at(0).toDouble(), 100);
}

TEST_F(SliderTest, EqualBoundsRestTheKnobAtTheLeft) {
  auto slider = make(5, 5, 5, InspectorValueFormat::integer());
  EXPECT_EQ(slider->fraction(), 0.0);
  pressTrack(*slider, 150);
  EXPECT_EQ(slider->value(), 5);
}

TEST_F(SliderTest, InfiniteRangeMakesTheSliderInert) {
  auto slider = make(5, 0, std::numeric_limits<double>::infinity(), InspectorValueFormat::integer());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  EXPECT_EQ(slider->fraction(), 0.0);
  pressTrack(*slider, 100);
  type(*slider, QStringLiteral("9"));
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(edited.count(), 0);
}

TEST_F(SliderTest, DisabledSliderTakesNoInput) {
  auto slider = make(5, 0, 10, InspectorValueFormat::integer());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  slider->setEnabled(false);
  pressTrack(*slider, 200);
  EXPECT_FALSE(slider->isDragging());
  EXPECT_FALSE(slider->track()->hasFocus());
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(slider->track(), &right);
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(edited.count(), 0);
}

TEST_F(SliderTest, ModelChangesReplaceTheShownText) {
  auto slider = make(1, 0, 10, InspectorValueFormat::pixels());
  QSignalSpy edited(slider.get(), &InspectorSlider::valueEdited);
  slider->setValue(7);
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("7 px"));
  EXPECT_EQ(edited.count(), 0);
  slider->valueField()->setFocus();
  slider->setValue(8);
  EXPECT_EQ(slider->valueField()->text(), QStringLiteral("8"));
}

TEST_F(SliderTest, HidingWhileEditingCommits) {
  auto slider = make(1, 0, 10, InspectorValueFormat::integer());
  slider->valueField()->setFocus();
  QTest::keyClick(slider->valueField(), Qt::Key_A, Qt::ControlModifier);
  typeText(*slider, QStringLiteral("6"));
  slider->hide();
  EXPECT_EQ(slider->value(), 6);
}

TEST_F(SliderTest, Pictures) {
  const auto make = [](QWidget *stage) -> QWidget * {
    auto *slider = new InspectorSlider(QStringLiteral("Corner radius"), 12, 0, 40, InspectorValueFormat::pixels(), stage);
    slider->setFixedWidth(240);
    return slider;
  };
  const auto signedSlider = [](QWidget *stage) -> QWidget * {
    auto *slider = new InspectorSlider(QStringLiteral("Rotation"), -30, -180, 180,
                                       InspectorValueFormat{1, 0, QStringLiteral("°"), true, 1, {QStringLiteral("°")}},
                                       stage);
    slider->setFixedWidth(240);
    return slider;
  };
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("inspector_slider"), make,
      {rendersheet::atRest(),
       {QStringLiteral("dragging"), [](QWidget *w) {
          auto *slider = static_cast<InspectorSlider *>(w);
          QTest::mousePress(slider->track(), Qt::LeftButton, {}, QPoint(140, 9));
        }},
       {QStringLiteral("editing"), [](QWidget *w) {
          auto *slider = static_cast<InspectorSlider *>(w);
          QApplication::setActiveWindow(w->window());
          slider->valueField()->setFocus();
        }},
       rendersheet::disabled()},
      Palette::editorPanel()));
  EXPECT_TRUE(rendersheet::check(QStringLiteral("inspector_slider_signed"), signedSlider, {rendersheet::atRest()},
                      Palette::editorPanel()));
}
