#pragma once

#include "settings/SettingsOption.h"
#include "settings/SettingsRow.h"

class SettingsSegmented;

// A settings row whose control is a segmented choice over `options`, bound to
// one value; the title is also the control's accessible name.
class SettingsChoiceRow final : public SettingsRow {
  Q_OBJECT
public:
  SettingsChoiceRow(const QString &title, const QString &detail, QList<SettingsOption> options,
                    SettingsBinding<QVariant> selection, bool isDimmed = false, QWidget *parent = nullptr);

  [[nodiscard]] SettingsSegmented *control() const;
};
