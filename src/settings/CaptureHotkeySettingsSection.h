#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "capture/HotkeyShortcut.h"

#include <QList>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class HotkeyManager;
class HotkeyShortcutRecorder;
class SettingsGroup;
class UserDefaults;

// The settings rows of the global capture shortcuts: each row shows one
// action's shortcut on a key button, records a new combination when asked,
// checks it, hands it to the hot-key manager, offers the way back to the
// default and says why a combination was refused. At most one row records
// at a time.
class CaptureHotkeySettingsSection final : public QWidget {
  Q_OBJECT
public:
  CaptureHotkeySettingsSection(const QString &title, const std::optional<QString> &note,
                               const QList<CaptureHotkeyAction> &actions, HotkeyManager &manager,
                               UserDefaults &defaults, QWidget *parent = nullptr);
  ~CaptureHotkeySettingsSection() override;

  [[nodiscard]] HotkeyShortcutRecorder &recorder() const { return *m_recorder; }
  [[nodiscard]] std::optional<CaptureHotkeyAction> recordingAction() const { return m_recordingAction; }
  [[nodiscard]] bool isRecording(CaptureHotkeyAction action) const;
  // The shortcut a row shows: the loaded one, else the action's default.
  [[nodiscard]] HotkeyShortcut shownShortcut(CaptureHotkeyAction action) const;
  // The row's error line: the section's message, else the manager's registration failure.
  [[nodiscard]] QString errorLine(CaptureHotkeyAction action) const;

  // Loads the effective shortcuts of all five actions again.
  void reloadShortcuts();
  // The key button's and the Record pill's click.
  void toggleRecording(CaptureHotkeyAction action);
  // Checks a recorded (or the default) combination and makes it the action's
  // shortcut, or shows why not.
  void apply(const HotkeyShortcut &shortcut, CaptureHotkeyAction action);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  struct Row;

  void configureRecorder();
  void reject(const QString &message, CaptureHotkeyAction action);
  void refresh();
  // Brings the row's reset button in, or sends it out, with its transition.
  void showReset(const Row &row, bool shown);

  HotkeyManager &m_manager;
  UserDefaults &m_defaults;
  QList<CaptureHotkeyAction> m_actions;
  std::map<CaptureHotkeyAction, HotkeyShortcut> m_shortcuts;
  HotkeyShortcutRecorder *m_recorder;
  std::optional<CaptureHotkeyAction> m_recordingAction;
  std::map<CaptureHotkeyAction, QString> m_errors;
  SettingsGroup *m_group;
  std::vector<Row> m_rows;
};
