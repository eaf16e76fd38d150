#include "SettingsNavigation.h"

SettingsNavigation &SettingsNavigation::shared() {
  static SettingsNavigation *instance = new SettingsNavigation;
  return *instance;
}

SettingsNavigation::SettingsNavigation(QObject *parent) : QObject(parent) {}

void SettingsNavigation::setSelectedTab(std::optional<SettingsTab> tab) {
  if (tab == m_selectedTab) return;
  m_selectedTab = tab;
  Q_EMIT selectedTabChanged();
}
