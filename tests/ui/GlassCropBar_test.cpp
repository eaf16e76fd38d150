#include "RenderSheet.h"

#include "platform/Appearance.h"
#include "support/TestEnvironment.h"
#include "ui/AppearanceScope.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassCropBar.h"
#include "ui/GlassMenuButton.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QList<GlassCropBar::Aspect> kAspects{
    {QStringLiteral("freeform"), QStringLiteral("Freeform")}, {QStringLiteral("original"), QStringLiteral("Original")},
    {QStringLiteral("square"), QStringLiteral("1:1")},        {QStringLiteral("sixteenNine"), QStringLiteral("16:9")},
    {QStringLiteral("nineSixteen"), QStringLiteral("9:16")},  {QStringLiteral("fourThree"), QStringLiteral("4:3")},
    {QStringLiteral("threeTwo"), QStringLiteral("3:2")},
};

struct CropOwner {
  QList<QVariant> choices;
  int resets = 0;
  int cancels = 0;
  int applies = 0;
  std::unique_ptr<GlassCropBar> make(QWidget *parent = nullptr) {
    return std::make_unique<GlassCropBar>(
        kAspects, QStringLiteral("freeform"), [this](const QVariant &v) { choices.append(v); }, [this] { ++resets; },
        [this] { ++cancels; }, [this] { ++applies; }, QStringLiteral("Reset the selection to the whole image"), parent);
  }
};

QStringList menuTitles(GlassCropBar &bar) {
  QStringList titles;
  for (QAction *action : bar.aspectMenu()->menu()->actions()) titles.append(action->text());
  return titles;
}

QString checkedTitle(GlassCropBar &bar) {
  for (QAction *action : bar.aspectMenu()->menu()->actions())
    if (action->isChecked()) return action->text();
  return {};
}

}  // namespace

TEST(GlassCropBar, ListsTheRatiosInOrderWithTheCurrentOneChecked) {
  CropOwner owner;
  auto bar = owner.make();
  EXPECT_EQ(menuTitles(*bar), (QStringList{QStringLiteral("Freeform"), QStringLiteral("Original"), QStringLiteral("1:1"),
                                           QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("4:3"),
                                           QStringLiteral("3:2")}));
  EXPECT_EQ(bar->aspectMenu()->title(), QStringLiteral("Freeform"));
  EXPECT_EQ(checkedTitle(*bar), QStringLiteral("Freeform"));
  EXPECT_EQ(bar->aspectMenu()->toolTip(), QStringLiteral("Crop aspect ratio"));
  EXPECT_EQ(bar->resetButton()->toolTip(), QStringLiteral("Reset the selection to the whole image"));
  EXPECT_EQ(bar->cancelButton()->toolTip(), QStringLiteral("Cancel Crop (Esc)"));
  EXPECT_EQ(bar->applyButton()->toolTip(), QStringLiteral("Apply the crop (Return)"));
  EXPECT_EQ(bar->applyButton()->height(), 30);
}

TEST(GlassCropBar, ChoosingARatioOnlyReportsIt) {
  CropOwner owner;
  auto bar = owner.make();
  bar->aspectMenu()->menu()->actions().at(3)->trigger();
  ASSERT_EQ(owner.choices.size(), 1);
  EXPECT_EQ(owner.choices.first(), QVariant(QStringLiteral("sixteenNine")));
  // Until the owner passes it back the old ratio shows.
  EXPECT_EQ(bar->aspectMenu()->title(), QStringLiteral("Freeform"));
  EXPECT_EQ(checkedTitle(*bar), QStringLiteral("Freeform"));
  bar->setAspect(QStringLiteral("sixteenNine"));
  EXPECT_EQ(bar->aspectMenu()->title(), QStringLiteral("16:9"));
  EXPECT_EQ(checkedTitle(*bar), QStringLiteral("16:9"));
}

TEST(GlassCropBar, EscapeCancelsReturnCropsAndButtonsReport) {
  CropOwner owner;
  QWidget window;
  auto bar = owner.make(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(owner.cancels, 1);
  EXPECT_EQ(owner.applies, 1);
  bar->resetButton()->click();
  bar->cancelButton()->click();
  bar->applyButton()->click();
  EXPECT_EQ(owner.resets, 1);
  EXPECT_EQ(owner.cancels, 2);
  EXPECT_EQ(owner.applies, 2);
  bar->hide();  // a hidden bar takes no keys
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(owner.cancels, 2);
}

TEST(GlassCropBar, Pictures) {
  CropOwner owner;
  EXPECT_TRUE(rendersheet::check(
      QStringLiteral("crop_bar"),
      [&owner](QWidget *stage) -> QWidget * {
        auto bar = owner.make(stage);
        bar->setAspect(QStringLiteral("sixteenNine"));
        return bar.release();
      },
      {rendersheet::atRest(), rendersheet::hovered(), rendersheet::disabled()}, Palette::editorGround()));
}
