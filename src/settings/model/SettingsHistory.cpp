#include "SettingsHistory.h"

#include "settings/model/SettingsNavigation.h"

#include <QTimer>

SettingsHistory::SettingsHistory(SettingsNavigation &navigation, QObject *parent)
    : QObject(parent), m_navigation(navigation) {}

void SettingsHistory::begin() {
  m_entries = {m_navigation.selectedTabOrGeneral()};
  m_index = 0;
  QObject::disconnect(m_watch);
  m_watch = connect(&m_navigation, &SettingsNavigation::selectedTabChanged, this, &SettingsHistory::record);
  Q_EMIT changed();
}

void SettingsHistory::end() { QObject::disconnect(m_watch); }

void SettingsHistory::record() {
  if (m_isHistoryNavigation) return;
  const auto selection = m_navigation.selectedTab();
  if (!selection || m_entries[m_index] == *selection) return;
  m_entries.resize(m_index + 1);
  m_entries.append(*selection);
  // A window left open for a long session must not grow without end.
  if (m_entries.size() > kCapacity) m_entries.remove(0, m_entries.size() - kCapacity);
  m_index = m_entries.size() - 1;
  Q_EMIT changed();
}

void SettingsHistory::goBack() {
  if (canGoBack()) step(-1);
}

void SettingsHistory::goForward() {
  if (canGoForward()) step(+1);
}

void SettingsHistory::step(qsizetype delta) {
  m_isHistoryNavigation = true;
  m_index += delta;
  m_navigation.setSelectedTab(m_entries[m_index]);
  // The selection change reaches record() while the flag still holds; it is
  // cleared on the next turn of the event loop.
  QTimer::singleShot(0, this, [this] { m_isHistoryNavigation = false; });
  Q_EMIT changed();
}
