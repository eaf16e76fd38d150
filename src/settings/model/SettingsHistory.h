#pragma once

#include "settings/model/SettingsTab.h"

#include <QList>
#include <QObject>

class SettingsNavigation;

// The back and forward history of one settings window: every change of the
// selected tab while the window is on screen is one visit, except the change a
// back or forward step makes itself. Going to a new tab after going back drops
// the forward part. The list keeps the latest kCapacity visits. GUI thread only.
class SettingsHistory final : public QObject {
  Q_OBJECT
public:
  static constexpr qsizetype kCapacity = 100;

  explicit SettingsHistory(SettingsNavigation &navigation, QObject *parent = nullptr);

  // The window came on screen: one entry, the current selection, and from
  // now on every change of the selection is recorded.
  void begin();
  // The window left the screen: changes are no longer recorded.
  void end();

  [[nodiscard]] const QList<SettingsTab> &entries() const { return m_entries; }
  [[nodiscard]] qsizetype index() const { return m_index; }
  [[nodiscard]] bool canGoBack() const { return m_index > 0; }
  [[nodiscard]] bool canGoForward() const { return m_index < m_entries.size() - 1; }

  void goBack();
  void goForward();

Q_SIGNALS:
  // The entries or the index changed.
  void changed();

private:
  void record();
  void step(qsizetype delta);

  SettingsNavigation &m_navigation;
  QList<SettingsTab> m_entries{SettingsTab::general};
  qsizetype m_index = 0;
  bool m_isHistoryNavigation = false;
  QMetaObject::Connection m_watch;
};
