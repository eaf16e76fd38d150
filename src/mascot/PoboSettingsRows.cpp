#include "PoboSettingsRows.h"

#include "mascot/PoboPreferences.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace PoboSettingsRows {

namespace {
QString rowText(const char *text) { return QCoreApplication::translate("PoboSettingsSection", text); }
}  // namespace

QString groupTitle() { return rowText("Pobo and the side tab"); }

const QList<Row> &rows() {
  using namespace PoboPreferences;
  static const QList<Row> table{
      {Kind::toggle, rowText("Show Pobo"),
       rowText("In the notices, on the side tab and the first time you open the app. Glimmora works the same without him."),
       kEnabled, {}, {}},
      {Kind::choice, rowText("Size"), rowText("How tall he is on the screen."), kSize,
       {{QStringLiteral("small"), rowText("Small")}, {QStringLiteral("medium"), rowText("Mid-size")},
        {QStringLiteral("large"), rowText("Large")}},
       kEnabled},
      {Kind::choice, rowText("Balloons"),
       rowText("Every notice, only the ones that matter (errors and the end of a long job) or none. Errors always show: "
               "with no balloon, at the bottom."),
       kBalloons,
       {{QStringLiteral("all"), rowText("All notices")}, {QStringLiteral("key"), rowText("Only what matters")},
        {QStringLiteral("none"), rowText("None")}},
       kEnabled},
      {Kind::toggle, rowText("Sleep when I am not using it"), rowText("After 5 minutes without use. Any touch wakes him."),
       kSleep, {}, kEnabled},
      {Kind::toggle, rowText("Look at the mouse"), rowText("He turns his face when the pointer passes close by."), kLook, {},
       kEnabled},
      {Kind::toggle, rowText("Tips now and then"), rowText("A short tip, at most one an hour."), kTips, {}, kEnabled},
      {Kind::plain, rowText("Where he does not show"),
       rowText("He goes away by himself when a program is in full screen and never shows in a capture or a recording."), {},
       {}, {}},
      {Kind::toggle, rowText("Side tab on the right edge"),
       rowText("On the edge of the last screen on the right. With the mouse resting there, a panel opens. Without Pobo it "
               "is a green dot."),
       kSideTab, {}, {}},
      {Kind::choice, rowText("Height of the tab"),
       rowText("Where it sits on the edge. The shortcut to open the panel is %1."),
       kSideTabPlace,
       {{QStringLiteral("upper"), rowText("Near the top")}, {QStringLiteral("middle"), rowText("In the middle")},
        {QStringLiteral("lower"), rowText("Near the bottom")}},
       kSideTab},
  };
  return table;
}

bool isOn(const UserDefaults &store, const Row &row) {
  if (store.object(row.key)) return store.boolValue(row.key);
  return PoboPreferences::defaults().value(row.key).toBool();
}

QString choice(const UserDefaults &store, const Row &row) {
  if (const std::optional<QString> stored = store.string(row.key)) return *stored;
  return PoboPreferences::defaults().value(row.key).toString();
}

bool isDimmed(const UserDefaults &store, const Row &row) {
  if (row.dimmedUnlessKey.isEmpty()) return false;
  const bool on = store.object(row.dimmedUnlessKey) ? store.boolValue(row.dimmedUnlessKey)
                                                     : PoboPreferences::defaults().value(row.dimmedUnlessKey).toBool();
  return !on;
}

}  // namespace PoboSettingsRows
