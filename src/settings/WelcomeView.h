#pragma once

#include "capture/HotkeyShortcut.h"

#include <QWidget>

class KitLabel;
class LaunchAtLoginSwitch;
class QAbstractButton;
class QVBoxLayout;
class SettingsPermissions;
class WelcomeFlow;
struct SettingsContext;

// The content of the welcome window: the step counter at the top, the
// current step (intro, permissions, shortcuts, done) in the middle and a
// footer with Back, the progress marks and the step's primary action. Return
// presses the primary action and Escape ends the welcome. The window's own
// permission state and the input-monitoring check run while it is shown.
class WelcomeView final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 700;

  WelcomeView(SettingsContext &context, int initialStep, QWidget *parent = nullptr);
  ~WelcomeView() override;

  [[nodiscard]] WelcomeFlow &flow() const { return *m_flow; }
  [[nodiscard]] SettingsPermissions &permissions() const { return *m_permissions; }
  [[nodiscard]] LaunchAtLoginSwitch &launchAtLogin() const { return *m_launchAtLogin; }
  [[nodiscard]] QString counterText() const;
  [[nodiscard]] QWidget *stepContent() const { return m_content; }
  [[nodiscard]] QAbstractButton *backButton() const { return m_back; }
  [[nodiscard]] QAbstractButton *laterButton() const { return m_later; }
  [[nodiscard]] QAbstractButton *primaryButton() const { return m_primary; }
  [[nodiscard]] QWidget *waitingNote() const { return m_waiting; }
  [[nodiscard]] QAbstractButton *progressMark(int step) const;

  // The key caps that spell a shortcut: its modifiers' symbols, then its key.
  [[nodiscard]] static QStringList keysOf(const HotkeyShortcut &shortcut);
  // The library window's menu shortcut, as the cards show it.
  [[nodiscard]] static HotkeyShortcut libraryShortcut();

Q_SIGNALS:
  // Escape.
  void closeRequested();
  // "Open the library".
  void openLibraryRequested();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  QWidget *makeTopBar();
  QWidget *makeFooter();
  QWidget *makeStep(int step);
  void showStep(bool animated);
  void refreshFooter();
  void refreshStep();

  SettingsContext &m_context;
  SettingsPermissions *m_permissions;
  WelcomeFlow *m_flow;
  LaunchAtLoginSwitch *m_launchAtLogin;
  KitLabel *m_counter = nullptr;
  QVBoxLayout *m_contentArea = nullptr;
  QWidget *m_content = nullptr;
  QAbstractButton *m_back = nullptr;
  QAbstractButton *m_later = nullptr;
  QAbstractButton *m_primary = nullptr;
  QWidget *m_waiting = nullptr;
  QList<QAbstractButton *> m_marks;
  bool m_watching = false;
};
