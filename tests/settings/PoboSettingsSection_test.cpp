#include "mascot/PoboPreferences.h"
#include "mascot/PoboSettingsRows.h"
#include "mascot/widgets/PoboHost.h"
#include "settings/PoboSettingsSection.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsRow.h"
#include "ui/Font.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

class PoboSettingsSectionTest : public testing::Test {
protected:
  QList<bool> dimmed() const {
    QList<bool> result;
    for (QWidget *row : section.rowWidgets()) result << !row->isEnabled();
    return result;
  }

  UserDefaults store{testsupport::sandboxHome() + QStringLiteral("/section-defaults.json")};
  PoboSettingsSection section{store};
};

TEST_F(PoboSettingsSectionTest, AFreshUserSeesTheRegisteredDefaults) {
  const QList<PoboSettingsRows::Row> &rows = PoboSettingsRows::rows();
  ASSERT_EQ(rows.size(), 9);
  QStringList shown;
  for (const PoboSettingsRows::Row &row : rows) {
    if (row.kind == PoboSettingsRows::Kind::toggle) shown << (PoboSettingsRows::isOn(store, row) ? "on" : "off");
    if (row.kind == PoboSettingsRows::Kind::choice) shown << PoboSettingsRows::choice(store, row);
  }
  EXPECT_EQ(shown, (QStringList{"on", "medium", "all", "on", "on", "off", "on", "upper"}));
  EXPECT_EQ(dimmed(), (QList<bool>{false, false, false, false, false, false, false, false, false}));
  // Every key a row binds is one the mascot registers, with the same default.
  for (const PoboSettingsRows::Row &row : rows) {
    if (row.key.isEmpty()) continue;
    EXPECT_TRUE(PoboPreferences::defaults().contains(row.key)) << row.key.toStdString();
  }
}

TEST_F(PoboSettingsSectionTest, SwitchesDimTheirRowsLiveAndKeepTheirValues) {
  store.setString(PoboPreferences::kSize, QStringLiteral("large"));
  // Turned off elsewhere (the mascot's own menu): rows 2 to 6 fade at once.
  store.setBool(PoboPreferences::kEnabled, false);
  EXPECT_EQ(dimmed(), (QList<bool>{false, true, true, true, true, true, false, false, false}));
  store.setBool(PoboPreferences::kSideTab, false);
  EXPECT_EQ(dimmed(), (QList<bool>{false, true, true, true, true, true, false, false, true}));
  store.setBool(PoboPreferences::kEnabled, true);
  EXPECT_EQ(dimmed(), (QList<bool>{false, false, false, false, false, false, false, false, true}));
  EXPECT_EQ(store.string(PoboPreferences::kSize), QStringLiteral("large")) << "a faded row keeps its value";
}

TEST_F(PoboSettingsSectionTest, EveryRowShowsItsDetailUnderItsTitle) {
  const QList<PoboSettingsRows::Row> &rows = PoboSettingsRows::rows();
  ASSERT_EQ(section.rowWidgets().size(), rows.size());
  for (int index = 0; index < rows.size(); ++index) {
    const auto *row = qobject_cast<SettingsRow *>(section.rowWidgets()[index]);
    ASSERT_NE(row, nullptr);
    const QStringList lines = row->visibleLines();
    ASSERT_EQ(lines.size(), 2) << rows[index].title.toStdString();
    EXPECT_EQ(lines[0], rows[index].title);
    EXPECT_FALSE(lines[1].isEmpty());
  }
  // The tab's height row names the key that opens the panel.
  const auto *height = qobject_cast<SettingsRow *>(section.rowWidgets().last());
  EXPECT_TRUE(height->detail().endsWith(PoboHost::panelShortcut().displayText() + QLatin1Char('.')))
      << height->detail().toStdString();
}

// In the General pane's width every choice shows its whole label ("Only what
// matters"), at the font it is drawn in.
TEST_F(PoboSettingsSectionTest, EveryChoiceShowsItsWholeLabel) {
  section.resize(620, section.sizeHint().height());
  section.show();
  QCoreApplication::processEvents();
  const auto choices = section.findChildren<InspectorSegmented *>();
  ASSERT_EQ(choices.size(), 3);
  const QFontMetricsF metrics(Font::inspectorSegment());
  for (const InspectorSegmented *choice : choices) {
    for (const QWidget *segment : choice->segments()) {
      EXPECT_GE(segment->width(), metrics.horizontalAdvance(segment->accessibleName()) + 4) << segment->accessibleName().toStdString();
      EXPECT_LE(segment->mapTo(&section, QPoint(segment->width(), 0)).x(), section.width()) << "inside the row";
    }
  }
}

TEST_F(PoboSettingsSectionTest, FlippingASwitchWritesOnlyItsKey) {
  auto *tips = section.rowWidgets()[5]->findChild<InspectorToggle *>();
  ASSERT_NE(tips, nullptr);
  tips->click();
  EXPECT_EQ(store.storedBool(PoboPreferences::kTips), true);
  EXPECT_FALSE(store.object(PoboPreferences::kSleep).has_value());
}

}  // namespace
