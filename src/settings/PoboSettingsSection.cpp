#include "PoboSettingsSection.h"

#include "mascot/PoboPreferences.h"
#include "mascot/PoboSettingsRows.h"
#include "mascot/widgets/PoboHost.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"

#include <QVBoxLayout>

PoboSettingsSection::PoboSettingsSection(UserDefaults &store, QWidget *parent) : QWidget(parent), m_store(store) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *group = new SettingsGroup(PoboSettingsRows::groupTitle(), std::nullopt, this);
  layout->addWidget(group);
  for (const PoboSettingsRows::Row &row : PoboSettingsRows::rows()) {
    QWidget *control = nullptr;
    std::function<void()> showValue;
    if (row.kind == PoboSettingsRows::Kind::toggle) {
      auto *toggle = new InspectorToggle(row.title, PoboSettingsRows::isOn(m_store, row));
      connect(toggle, &InspectorToggle::flipped, this, [this, key = row.key](bool on) { m_store.setBool(key, on); });
      showValue = [this, toggle, row] { toggle->setOn(PoboSettingsRows::isOn(m_store, row)); };
      control = toggle;
    } else if (row.kind == PoboSettingsRows::Kind::choice) {
      QList<QVariant> values;
      for (const PoboSettingsRows::Option &option : row.options) values << option.value;
      auto *segmented = new InspectorSegmented(
          values, [this, row](const QVariant &value) { return PoboSettingsRows::choice(m_store, row) == value.toString(); },
          [this, key = row.key](const QVariant &value) { m_store.setString(key, value.toString()); },
          [row](const QVariant &value) {
            for (const PoboSettingsRows::Option &option : row.options)
              if (option.value == value.toString()) return option.label;
            return QString();
          },
          // Each label at its own width: equal thirds cut "Only what matters".
          26, false);
      segmented->setAccessibleName(row.title);
      showValue = [segmented] { segmented->update(); };
      control = segmented;
    }
    QString detail = row.detail;
    if (row.key == PoboPreferences::kSideTabPlace) detail = detail.arg(PoboHost::panelShortcut().displayText());
    auto *rowWidget = new SettingsRow(row.title, control);
    rowWidget->setDetail(detail);
    rowWidget->setAccessibleDescription(detail);
    group->addRow(rowWidget);
    m_rows << rowWidget;
    m_refreshers << [this, rowWidget, row, showValue] {
      if (showValue) showValue();
      rowWidget->setDimmed(PoboSettingsRows::isDimmed(m_store, row));
    };
  }
  refresh();
  connect(&m_store, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key.startsWith(QLatin1String("pobo"))) refresh();
  });
}

void PoboSettingsSection::refresh() {
  for (const std::function<void()> &refresher : std::as_const(m_refreshers)) refresher();
}
