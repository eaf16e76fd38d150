#pragma once

#include "settings/model/SettingsTab.h"

#include <QObject>

#include <optional>

// The tab the settings window shows. It outlives the window, so a window made
// later opens on the tab chosen last; the settings context carries it.
// GUI thread only.
class SettingsNavigation final : public QObject {
  Q_OBJECT
public:
  explicit SettingsNavigation(QObject *parent = nullptr);

  [[nodiscard]] std::optional<SettingsTab> selectedTab() const { return m_selectedTab; }
  // The selection as the sidebar reads it: General when none is chosen.
  [[nodiscard]] SettingsTab selectedTabOrGeneral() const { return m_selectedTab.value_or(SettingsTab::general); }
  // Assigning the tab already selected changes nothing and emits nothing.
  void setSelectedTab(std::optional<SettingsTab> tab);

Q_SIGNALS:
  void selectedTabChanged();

private:
  std::optional<SettingsTab> m_selectedTab = SettingsTab::general;
};
