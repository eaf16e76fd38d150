#pragma once

#include "settings/SettingsRow.h"

class SettingsSwitch;

// A settings row whose control is a switch bound to a Boolean; the title is
// also the switch's accessible name. The error line, when given, shows below
// the footnote.
class SettingsToggleRow final : public SettingsRow {
  Q_OBJECT
public:
  SettingsToggleRow(const QString &title, const QString &detail, const QString &error, const QString &footnote,
                    SettingsBinding<bool> isOn, bool isDimmed = false, QWidget *parent = nullptr);
  // A row with only a detail line.
  SettingsToggleRow(const QString &title, const QString &detail, SettingsBinding<bool> isOn,
                    QWidget *parent = nullptr);

  [[nodiscard]] SettingsSwitch *control() const;
};
