#include "annotation/widgets/AlignmentPositionPicker.h"

#include "platform/Appearance.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Alignment = AnnotationBackgroundAlignment;

namespace {

class AlignmentPickerTest : public testing::Test {
protected:
  void SetUp() override { Appearance::shared().forceReducedMotion(true); }
  void TearDown() override { Appearance::shared().forceReducedMotion(std::nullopt); }

  std::unique_ptr<AlignmentPositionPicker> makePicker() {
    auto picker = std::make_unique<AlignmentPositionPicker>(
        [this] { return stored; },
        [this](Alignment alignment) {
          calls << QStringLiteral("set");
          stored = alignment;
        },
        [this] { calls << QStringLiteral("action"); }, AlignmentPositionPicker::Metrics{16, 12, 3});
    picker->show();
    return picker;
  }
  static QWidget *cell(AlignmentPositionPicker &picker, Alignment alignment) {
    return picker.cells().at(int(alignment));
  }
  static void click(QWidget *target) { QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center()); }
  static void hover(QWidget *target, bool entering) {
    if (entering) {
      QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
      QCoreApplication::sendEvent(target, &enter);
    } else {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(target, &leave);
    }
  }

  Alignment stored = Alignment::center;
  QStringList calls;
};

TEST_F(AlignmentPickerTest, TheGridIsThreeByThreeCellsInAlignmentOrder) {
  auto picker = makePicker();
  EXPECT_EQ(picker->size(), QSize(54 + 8, 42 + 8));
  ASSERT_EQ(picker->cells().size(), 9);
  QStringList tips;
  for (QWidget *c : picker->cells()) tips << c->toolTip();
  EXPECT_EQ(tips, (QStringList{"Top left", "Top", "Top right", "Left", "Center", "Right", "Bottom left", "Bottom",
                               "Bottom right"}));
  EXPECT_EQ(cell(*picker, Alignment::topTrailing)->accessibleName(), QStringLiteral("Top right alignment"));
  EXPECT_LT(cell(*picker, Alignment::top)->x(), cell(*picker, Alignment::topTrailing)->x());
  EXPECT_LT(cell(*picker, Alignment::top)->y(), cell(*picker, Alignment::bottom)->y());
}

TEST_F(AlignmentPickerTest, AClickRunsTheEditorActionThenWritesEvenTheSameValue) {
  auto picker = makePicker();
  click(cell(*picker, Alignment::bottomLeading));
  EXPECT_EQ(stored, Alignment::bottomLeading);
  click(cell(*picker, Alignment::bottomLeading));
  EXPECT_EQ(calls, (QStringList{"action", "set", "action", "set"}));
  // Reduced motion: the marker is there at once.
  EXPECT_EQ(picker->markerSide(Alignment::bottomLeading), 8);
  EXPECT_EQ(picker->markerSide(Alignment::center), 4);
}

TEST_F(AlignmentPickerTest, ADisabledGridShowsTheCentreAndKeepsTheStoredAlignment) {
  stored = Alignment::topLeading;
  auto picker = makePicker();
  hover(cell(*picker, Alignment::top), true);
  EXPECT_EQ(picker->hoveredAlignment(), Alignment::top);
  picker->setUsable(false);
  EXPECT_FALSE(picker->hoveredAlignment().has_value());
  EXPECT_EQ(picker->effectiveSelection(), Alignment::center);
  EXPECT_EQ(picker->markerSide(Alignment::center), 8);
  EXPECT_EQ(picker->markerSide(Alignment::topLeading), 4);
  EXPECT_EQ(picker->toolTip(), QStringLiteral("Reset Camera to use alignment"));
  EXPECT_DOUBLE_EQ(picker->opacity(), 0.46);
  picker->setOuterOpacity(0.4);
  EXPECT_DOUBLE_EQ(picker->opacity(), 0.4 * 0.46);
  (void)picker->grab();
  EXPECT_EQ(cell(*picker, Alignment::center)->accessibleDescription(), QStringLiteral("Selected"));
  EXPECT_TRUE(cell(*picker, Alignment::topLeading)->accessibleDescription().isEmpty());
  click(cell(*picker, Alignment::bottom));
  hover(cell(*picker, Alignment::bottom), true);
  EXPECT_FALSE(picker->hoveredAlignment().has_value());
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(stored, Alignment::topLeading);
  picker->setUsable(true);
  EXPECT_EQ(picker->effectiveSelection(), Alignment::topLeading);
  EXPECT_EQ(picker->toolTip(), QStringLiteral("Image alignment"));
}

TEST_F(AlignmentPickerTest, HoverLightensOnlyTheCellStillUnderThePointer) {
  auto picker = makePicker();
  const QColor resting = picker->markerFill(Alignment::top);
  hover(cell(*picker, Alignment::top), true);
  hover(cell(*picker, Alignment::bottom), true);
  hover(cell(*picker, Alignment::top), false);
  EXPECT_EQ(picker->hoveredAlignment(), Alignment::bottom);
  EXPECT_EQ(picker->markerFill(Alignment::top), resting);
  EXPECT_NE(picker->markerFill(Alignment::bottom), resting);
}

TEST(AlignmentPickerMotion, WithMotionTheMarkerGrowsAlongTheSpring) {
  Appearance::shared().forceReducedMotion(false);
  Alignment stored = Alignment::center;
  AlignmentPositionPicker picker([&stored] { return stored; }, [&stored](Alignment a) { stored = a; }, {},
                                 AlignmentPositionPicker::Metrics{16, 12, 3});
  picker.show();
  QWidget *target = picker.cells().at(int(Alignment::trailing));
  QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
  EXPECT_LT(picker.markerSide(Alignment::trailing), 8);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(picker.markerSide(Alignment::trailing) - 8) < 0.01; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(picker.markerSide(Alignment::center) - 4) < 0.01; }, 3000));
  Appearance::shared().forceReducedMotion(std::nullopt);
}

}  // namespace
