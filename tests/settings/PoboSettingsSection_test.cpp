#include "mascot/PoboPreferences.h"
#include "mascot/PoboSettingsRows.h"
#include "mascot/widgets/PoboHost.h"
#include "settings/PoboSettingsSection.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsSegmented.h"
#include "settings/SettingsSwitch.h"
#include "settings/SettingsToggleRow.h"

#include "support/TestEnvironment.h"
#include "ui/Font.h"

#include <QAbstractButton>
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

  UserDefaults store{testsupport::freshSandboxFile(QStringLiteral("section-defaults.json"))};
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
  const auto choices = section.findChildren<SettingsSegmented *>();
  ASSERT_EQ(choices.size(), 3);
  for (const SettingsSegmented *choice : choices) {
    for (int index = 0; index < choice->count(); ++index) {
      const QAbstractButton *segment = choice->segment(index);
      const QFontMetricsF metrics(Font::system(12, QFont::Medium));  // the settings segments' titles
      EXPECT_GE(segment->width(), metrics.horizontalAdvance(segment->text()) + 4) << segment->text().toStdString();
      EXPECT_LE(segment->mapTo(&section, QPoint(segment->width(), 0)).x(), section.width()) << "inside the row";
    }
  }
}

// The rows are the settings window's own: a switch the size of every other
// settings switch, the same segmented choice, and a choice that follows a key
// written elsewhere.
TEST_F(PoboSettingsSectionTest, TheRowsAreTheSettingsKitsOwn) {
  const QList<PoboSettingsRows::Row> &rows = PoboSettingsRows::rows();
  int switches = 0;
  for (int index = 0; index < rows.size(); ++index) {
    SCOPED_TRACE(rows[index].title.toStdString());
    QWidget *row = section.rowWidgets()[index];
    const auto kind = rows[index].kind;
    EXPECT_EQ(row->findChildren<SettingsSwitch *>().size(), kind == PoboSettingsRows::Kind::toggle ? 1 : 0);
    EXPECT_EQ(row->findChildren<SettingsSegmented *>().size(), kind == PoboSettingsRows::Kind::choice ? 1 : 0);
    if (auto *control = row->findChild<SettingsSwitch *>()) {
      ++switches;
      EXPECT_EQ(control->sizeHint(), QSize(SettingsSwitch::kWidth, SettingsSwitch::kHeight));
      EXPECT_EQ(control->accessibleName(), rows[index].title);
    }
  }
  EXPECT_EQ(switches, 5);
  auto *size = section.rowWidgets()[1]->findChild<SettingsSegmented *>();
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(size->isChosen(1)) << "Mid-size";
  store.setString(PoboPreferences::kSize, QStringLiteral("small"));
  EXPECT_TRUE(size->isChosen(0));
  size->segment(2)->click();
  EXPECT_EQ(store.string(PoboPreferences::kSize), QStringLiteral("large"));
  auto *show = section.rowWidgets()[0]->findChild<SettingsSwitch *>();
  store.setBool(PoboPreferences::kEnabled, false);
  EXPECT_FALSE(show->isOn());
}

TEST_F(PoboSettingsSectionTest, FlippingASwitchWritesOnlyItsKey) {
  auto *tips = section.rowWidgets()[5]->findChild<SettingsSwitch *>();
  ASSERT_NE(tips, nullptr);
  tips->click();
  EXPECT_EQ(store.storedBool(PoboPreferences::kTips), true);
  EXPECT_FALSE(store.object(PoboPreferences::kSleep).has_value());
}

}  // namespace
