#pragma once

#include "settings/model/SettingsTab.h"

#include <QWidget>

class KitLabel;
class QAbstractButton;
class QScrollArea;
class SettingsHistory;
class SettingsNavigation;
class SettingsPermissions;
struct SettingsContext;

// The content of the settings window: a 232-point sidebar with one row per
// tab and the readiness card at its foot, and the detail area with the back
// and forward buttons, the tab's title and the scrolling pane of the selected
// tab. The pane is made anew for each visit of its tab. The permission state
// is watched while the view is on screen.
class SettingsView final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kSidebarWidth = 232;

  SettingsView(SettingsContext &context, SettingsNavigation &navigation, QWidget *parent = nullptr);
  ~SettingsView() override;

  [[nodiscard]] SettingsHistory &history() const { return *m_history; }
  [[nodiscard]] SettingsPermissions &permissions() const { return *m_permissions; }
  [[nodiscard]] QAbstractButton *sidebarRow(SettingsTab tab) const;
  [[nodiscard]] QAbstractButton *backButton() const { return m_back; }
  [[nodiscard]] QAbstractButton *forwardButton() const { return m_forward; }
  [[nodiscard]] QWidget *readiness() const { return m_readiness; }
  // The pane shown now.
  [[nodiscard]] QWidget *pane() const { return m_pane; }
  [[nodiscard]] SettingsTab shownTab() const { return m_shownTab; }
  [[nodiscard]] QString detailTitle() const;

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QWidget *makeSidebar();
  QWidget *makeDetail();
  void showSelectedTab();
  void showPane(QWidget *content);
  void refreshHistoryButtons();
  // The scrolled content for a tab; its pane becomes m_pane.
  QWidget *makePane(SettingsTab tab);

  SettingsContext &m_context;
  SettingsNavigation &m_navigation;
  SettingsPermissions *m_permissions;
  SettingsHistory *m_history;
  QList<QAbstractButton *> m_rows;
  QAbstractButton *m_back = nullptr;
  QAbstractButton *m_forward = nullptr;
  QWidget *m_readiness = nullptr;
  KitLabel *m_title = nullptr;
  QScrollArea *m_scroll = nullptr;
  QWidget *m_pane = nullptr;
  SettingsTab m_shownTab = SettingsTab::general;
  bool m_historyStarted = false;
  bool m_watching = false;
};
