#include "annotation/widgets/AnnotationSwatchStrip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Engine::AnnotationSwatch;
using Engine::DashStyle;
namespace Swatches = Engine::Swatches;

namespace {

// A strip over a swatch of the test's own, recording every pick.
class SwatchStripTest : public testing::Test {
protected:
  std::unique_ptr<AnnotationSwatchStrip> makeStrip() {
    auto strip = std::make_unique<AnnotationSwatchStrip>(colorPanel, [this] { return selected; },
                                                         [this](const AnnotationSwatch &swatch) { picks.append(swatch); });
    strip->resize(260, 24);
    return strip;
  }
  // Which circles draw the selection ring: painting announces it.
  static QList<bool> ringed(AnnotationSwatchStrip &strip) {
    (void)strip.grab();
    QList<bool> result;
    for (QWidget *button : strip.swatchButtons()) result.append(!button->accessibleDescription().isEmpty());
    return result;
  }
  static void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

  AnnotationColorPanelBridge colorPanel;
  AnnotationSwatch selected = Swatches::red();
  QList<AnnotationSwatch> picks;
};

QList<bool> ringOnly(int index) {
  QList<bool> rings(9, false);
  if (index >= 0) rings[index] = true;
  return rings;
}

TEST_F(SwatchStripTest, TheRingFollowsTheHostsSwatchAndTheWellTakesOnlyCustomColours) {
  AnnotationSwatch offRed = Swatches::red();
  offRed.green += 0.01;
  const struct {
    const char *name;
    AnnotationSwatch swatch;
    QList<bool> rings;
  } rows[] = {
      {"palette red", Swatches::red(), ringOnly(0)},
      {"palette white", Swatches::white(), ringOnly(7)},
      {"ready green", Swatches::readyGreen(), ringOnly(3)},
      {"built-in turquoise", Swatches::turquoise(), ringOnly(-1)},
      {"built-in pink", Swatches::pink(), ringOnly(-1)},
      {"plain green", Swatches::green(), ringOnly(-1)},
      {"red with another component", offRed, ringOnly(8)},
      {"picked colour", AnnotationSwatch::custom(QColor(10, 200, 30)), ringOnly(8)},
  };
  auto strip = makeStrip();
  ASSERT_EQ(strip->swatchButtons().size(), 9);
  for (const auto &row : rows) {
    selected = row.swatch;
    EXPECT_EQ(ringed(*strip), row.rings) << row.name;
    EXPECT_EQ(AnnotationSwatchStrip::isCustom(row.swatch), row.rings[8]) << row.name;
  }
}

TEST_F(SwatchStripTest, TheWellShowsTheCustomColourAndTheWheelOtherwise) {
  auto strip = makeStrip();
  strip->show();
  QWidget *well = strip->customWell();
  const QPoint centre = well->geometry().center();
  selected = AnnotationSwatch::custom(QColor(10, 200, 30));
  EXPECT_EQ(strip->grab().toImage().pixelColor(centre), QColor(10, 200, 30));
  selected = Swatches::red();
  const QImage wheel = strip->grab().toImage();
  // Around the wheel the colours differ; a custom colour is one colour.
  EXPECT_NE(wheel.pixelColor(centre + QPoint(6, 0)), wheel.pixelColor(centre + QPoint(-6, 0)));
}

TEST_F(SwatchStripTest, ThePaletteRunsInOrderAgainstTheTrailingEdgeAndPicksReachTheHost) {
  auto strip = makeStrip();
  strip->show();
  QStringList helps;
  for (QWidget *button : strip->swatchButtons()) helps << button->toolTip();
  EXPECT_EQ(helps, (QStringList{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Black", "White", "Custom color"}));
  // Discs 20 apart plus 6 between them, the last ring at the right edge.
  const QList<QWidget *> buttons = strip->swatchButtons();
  EXPECT_EQ(buttons[1]->x() - buttons[0]->x(), 26);
  EXPECT_EQ(buttons.last()->geometry().right(), strip->width() - 1);
  click(buttons[4]);
  click(buttons[6]);
  EXPECT_EQ(picks, (QList<AnnotationSwatch>{Swatches::blue(), Swatches::black()}));
}

TEST_F(SwatchStripTest, TheColourPanelStartsAtTheSwatchAndReportsCustomSwatches) {
  auto strip = makeStrip();
  selected = Swatches::orange();
  click(strip->customWell());
  QColorDialog *panel = colorPanel.panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
  EXPECT_EQ(panel->currentColor().rgb(), Swatches::orange().color().rgb());
  // Opening is no pick.
  EXPECT_TRUE(picks.isEmpty());
  // The chooser works in whole 8-bit steps.
  panel->setCurrentColor(QColor(255, 127, 0));
  ASSERT_EQ(picks.size(), 1);
  EXPECT_EQ(picks[0].title, QStringLiteral("Custom"));
  EXPECT_EQ(picks[0].id, QStringLiteral("custom-255-127-0-255"));
  // Components are truncated: 0.5 x 255 gives 127.
  EXPECT_EQ(AnnotationSwatch::custom(QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f)).id, QStringLiteral("custom-255-127-0-255"));
  panel->hide();
}

TEST_F(SwatchStripTest, OnlyTheLastPresenterHearsThePanel) {
  auto first = makeStrip();
  QList<AnnotationSwatch> secondPicks;
  AnnotationSwatchStrip second(colorPanel, [] { return Swatches::white(); },
                               [&secondPicks](const AnnotationSwatch &swatch) { secondPicks.append(swatch); });
  click(first->customWell());
  click(second.customWell());
  QColorDialog *panel = colorPanel.panel();
  EXPECT_EQ(panel->currentColor().rgb(), Swatches::white().color().rgb());
  panel->setCurrentColor(QColor(20, 40, 60));
  EXPECT_TRUE(picks.isEmpty());
  ASSERT_EQ(secondPicks.size(), 1);
  EXPECT_EQ(secondPicks[0].color().rgb(), QColor(20, 40, 60).rgb());
  panel->hide();
}

TEST_F(SwatchStripTest, AColourPickedAfterThePresenterWentIsDropped) {
  auto strip = makeStrip();
  click(strip->customWell());
  strip.reset();
  QColorDialog *panel = colorPanel.panel();
  ASSERT_NE(panel, nullptr);
  panel->setCurrentColor(QColor(90, 10, 10));
  EXPECT_TRUE(picks.isEmpty());
  EXPECT_TRUE(panel->isVisible());
  panel->hide();
}

// The chooser is a window of its own: it must not stay on screen, or call
// back, once the bridge that made it is gone.
TEST(AnnotationColorPanelBridgeTest, TheChooserGoesWithItsBridge) {
  QPointer<QColorDialog> panel;
  int picks = 0;
  {
    AnnotationColorPanelBridge bridge;
    bridge.present(Qt::red, [&picks](const QColor &) { ++picks; });
    panel = bridge.panel();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());
  }
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(picks, 0);
}

TEST(AnnotationDashPickerTest, OffersThreePatternsAndSelectsNoneForFreehand) {
  DashStyle dash = DashStyle::draw;
  QList<DashStyle> chosen;
  AnnotationDashPicker picker([&dash] { return dash; }, [&chosen](DashStyle style) { chosen.append(style); });
  picker.resize(240, 26);
  picker.show();
  QStringList titles;
  for (const QVariant &option : picker.options()) titles << AnnotationDashPicker::title(option.value<DashStyle>());
  EXPECT_EQ(titles, (QStringList{"Solid", "Dashed", "Dotted"}));
  EXPECT_EQ(AnnotationDashPicker::title(DashStyle::draw), QStringLiteral("Solid"));
  const QList<QWidget *> segments = picker.segments();
  ASSERT_EQ(segments.size(), 3);
  QTest::mouseClick(segments[2], Qt::LeftButton, {}, segments[2]->rect().center());
  dash = DashStyle::dotted;
  QTest::mouseClick(segments[2], Qt::LeftButton, {}, segments[2]->rect().center());
  EXPECT_EQ(chosen, (QList<DashStyle>{DashStyle::dotted, DashStyle::dotted}));
}

}  // namespace
