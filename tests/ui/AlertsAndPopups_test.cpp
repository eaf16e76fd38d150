// Alerts that fit their text and popovers that stay on the screen.
#include "ui/AlertSizing.h"
#include "ui/AppearanceScope.h"
#include "ui/MenuTint.h"
#include "ui/PopupPlacement.h"

#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
  const char *name;
  QSize popup;
  QRect anchor;
  QRect bounds;
  QPoint expected;
};

// Bounds of 0..1000 x 0..800; a 300 x 200 popup under a 40 x 40 anchor.
const PlacementCase kPlacementCases[] = {
    {"centred_below", {300, 200}, {480, 100, 40, 40}, {0, 0, 1000, 800}, {350, 144}},
    {"kept_from_the_right_edge", {300, 200}, {950, 100, 40, 40}, {0, 0, 1000, 800}, {700, 144}},
    {"kept_from_the_left_edge", {300, 200}, {0, 100, 40, 40}, {0, 0, 1000, 800}, {0, 144}},
    {"above_when_no_room_below", {300, 200}, {480, 700, 40, 40}, {0, 0, 1000, 800}, {350, 496}},
    {"wider_than_the_bounds_starts_at_their_left", {1200, 200}, {480, 100, 40, 40}, {0, 0, 1000, 800}, {0, 144}},
    {"bounds_away_from_the_origin", {300, 200}, {1900, 50, 20, 20}, {1000, 0, 920, 1080}, {1620, 74}},
};

class PopupPlacementRows : public testing::TestWithParam<PlacementCase> {};

TEST_P(PopupPlacementRows, StaysWholeInsideItsBounds) {
  const PlacementCase &row = GetParam();
  EXPECT_EQ(PopupPlacement::below(row.popup, row.anchor, row.bounds), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PopupPlacementRows, testing::ValuesIn(kPlacementCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A short message does not make the box narrower than its own title, and a
// field shows its whole text; both within the screen.
TEST(AlertSizing, TheBoxFitsItsTitleAndItsField) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Move capture to Trash?"), QStringLiteral("Move capture to Trash?"),
                  QMessageBox::NoButton);
  box.addButton(QStringLiteral("Move to Trash"), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  auto *field = new QLineEdit(QStringLiteral("Glimmora_2026-12-17-00-41-49 quarterly harbour logistics review"), &box);
  qobject_cast<QGridLayout *>(box.layout())->addWidget(field, 1, 2);
  AlertSizing::fit(box, field);
  box.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return box.isVisible() && field->isVisible(); }));
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(box.width(), QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 100);
  EXPECT_GE(field->width(), QFontMetrics(field->font()).horizontalAdvance(field->text()) + 8);
  EXPECT_LE(box.width(), box.screen()->availableGeometry().width());

  // A text wider than the screen is cut to it.
  QMessageBox wide(QMessageBox::NoIcon, QString(1000, QLatin1Char('W')), QStringLiteral("x"), QMessageBox::Ok);
  AlertSizing::fit(wide);
  wide.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return wide.isVisible(); }));
  EXPECT_LE(wide.width(), wide.screen()->availableGeometry().width());
}

// A menu's symbols take the label colour of the appearance it shows in:
// dark on a light menu, light on a dark one after the appearance changed.
TEST(MenuTint, SymbolsFollowTheAppearanceWhenTheMenuShows) {
  QMenu menu;
  QAction *action = menu.addAction(QStringLiteral("Capture Area"));
  MenuTint::follow(&menu);
  auto inkOf = [&] {
    const QImage image = action->icon().pixmap(QSize(16, 16)).toImage();
    int darkest = 255, lightest = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 200) {
          darkest = std::min(darkest, qGray(image.pixel(x, y)));
          lightest = std::max(lightest, qGray(image.pixel(x, y)));
        }
    return std::pair{darkest, lightest};
  };
  AppearanceScope::setForcedDark(&menu, false);
  MenuTint::setSymbol(action, QStringLiteral("rectangle.dashed"), &menu);
  EXPECT_LT(inkOf().second, 80);
  AppearanceScope::setForcedDark(&menu, true);
  EXPECT_LT(inkOf().second, 80) << "drawn once, the symbol keeps its colour until the menu shows";
  Q_EMIT menu.aboutToShow();
  EXPECT_GT(inkOf().first, 180);
}

}  // namespace
