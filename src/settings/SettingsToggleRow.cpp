#include "SettingsToggleRow.h"

#include "settings/SettingsSwitch.h"

SettingsToggleRow::SettingsToggleRow(const QString &title, const QString &detail, const QString &error,
                                     const QString &footnote, SettingsBinding<bool> isOn, bool isDimmed,
                                     QWidget *parent)
    : SettingsRow(title, new SettingsSwitch(std::move(isOn), title), parent) {
  setDetail(detail);
  setFootnote(footnote);
  setError(error);
  setDimmed(isDimmed);
}

SettingsToggleRow::SettingsToggleRow(const QString &title, const QString &detail, SettingsBinding<bool> isOn,
                                     QWidget *parent)
    : SettingsToggleRow(title, detail, QString(), QString(), std::move(isOn), false, parent) {}

SettingsSwitch *SettingsToggleRow::control() const { return static_cast<SettingsSwitch *>(trailing()); }
