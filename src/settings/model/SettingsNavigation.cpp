#include "SettingsNavigation.h"

SettingsNavigation::SettingsNavigation(QObject *parent) : QObject(parent) {}

void SettingsNavigation::setSelectedTab(std::optional<SettingsTab> tab) {
  if (tab == m_selectedTab) return;
  m_selectedTab = tab;
  Q_EMIT selectedTabChanged();
}
