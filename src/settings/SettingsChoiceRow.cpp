#include "SettingsChoiceRow.h"

#include "settings/SettingsSegmented.h"

SettingsChoiceRow::SettingsChoiceRow(const QString &title, const QString &detail, QList<SettingsOption> options,
                                     SettingsBinding<QVariant> selection, bool isDimmed, QWidget *parent)
    : SettingsRow(title, new SettingsSegmented(title, std::move(options), std::move(selection)), parent) {
  setDetail(detail);
  setDimmed(isDimmed);
}

SettingsSegmented *SettingsChoiceRow::control() const { return static_cast<SettingsSegmented *>(trailing()); }
