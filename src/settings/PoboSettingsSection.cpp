#include "PoboSettingsSection.h"

#include "mascot/PoboPreferences.h"
#include "mascot/PoboSettingsRows.h"
#include "mascot/widgets/PoboHost.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsChoiceRow.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsToggleRow.h"

#include <QVBoxLayout>

namespace {

using PoboSettingsRows::Row;

// A switch's key, read with the mascot's default when never written.
SettingsBinding<bool> switchBinding(UserDefaults &store, const Row &row) {
  SettingsBinding<bool> binding;
  binding.read = [&store, row] { return PoboSettingsRows::isOn(store, row); };
  binding.write = [&store, key = row.key](const bool &on) { store.setBool(key, on); };
  binding.keys = {row.key};
  binding.store = &store;
  return binding;
}

SettingsBinding<QVariant> choiceBinding(UserDefaults &store, const Row &row) {
  SettingsBinding<QVariant> binding;
  binding.read = [&store, row] { return QVariant(PoboSettingsRows::choice(store, row)); };
  binding.write = [&store, key = row.key](const QVariant &value) { store.setString(key, value.toString()); };
  binding.keys = {row.key};
  binding.store = &store;
  return binding;
}

// Whether the row is faded, following the switch it depends on.
SettingsBinding<bool> dimmedBinding(UserDefaults &store, const Row &row) {
  SettingsBinding<bool> binding;
  binding.read = [&store, row] { return PoboSettingsRows::isDimmed(store, row); };
  binding.keys = {row.dimmedUnlessKey};
  binding.store = &store;
  return binding;
}

}  // namespace

PoboSettingsSection::PoboSettingsSection(UserDefaults &store, QWidget *parent) : QWidget(parent), m_store(store) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *group = new SettingsGroup(PoboSettingsRows::groupTitle(), std::nullopt, this);
  layout->addWidget(group);
  for (const Row &row : PoboSettingsRows::rows()) {
    QString detail = row.detail;
    if (row.key == PoboPreferences::kSideTabPlace) detail = detail.arg(PoboHost::panelShortcut().displayText());
    SettingsRow *rowWidget = nullptr;
    if (row.kind == PoboSettingsRows::Kind::toggle) {
      rowWidget = new SettingsToggleRow(row.title, detail, switchBinding(m_store, row));
    } else if (row.kind == PoboSettingsRows::Kind::choice) {
      QList<SettingsOption> options;
      for (const PoboSettingsRows::Option &option : row.options) options.append({option.value, option.label});
      rowWidget = new SettingsChoiceRow(row.title, detail, std::move(options), choiceBinding(m_store, row));
    } else {
      rowWidget = new SettingsRow(row.title, nullptr);
      rowWidget->setDetail(detail);
    }
    rowWidget->setAccessibleDescription(detail);
    if (!row.dimmedUnlessKey.isEmpty()) rowWidget->bindDimmed(dimmedBinding(m_store, row));
    group->addRow(rowWidget);
    m_rows << rowWidget;
  }
}
