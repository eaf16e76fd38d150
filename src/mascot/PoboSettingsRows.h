#pragma once

#include <QList>
#include <QString>

class UserDefaults;

// The mascot's block of the General settings: nine rows over eight keys.
// The section only reads and writes these keys; the mascot host applies
// every change.
namespace PoboSettingsRows {

enum class Kind { toggle, choice, plain };

struct Option {
  QString value;
  QString label;
};

struct Row {
  Kind kind = Kind::plain;
  QString title;
  QString detail;
  QString key;              // empty for the plain row
  QList<Option> options;    // choice rows only, in display order
  QString dimmedUnlessKey;  // the row is dimmed while this key reads false; empty: never
};

[[nodiscard]] QString groupTitle();
[[nodiscard]] const QList<Row> &rows();

// A Boolean row's value, or its key's default when never written.
[[nodiscard]] bool isOn(const UserDefaults &store, const Row &row);
// A choice row's stored value, or its key's default when never written.
[[nodiscard]] QString choice(const UserDefaults &store, const Row &row);
[[nodiscard]] bool isDimmed(const UserDefaults &store, const Row &row);

}  // namespace PoboSettingsRows
