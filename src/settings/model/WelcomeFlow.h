#pragma once

#include "settings/model/SettingsPermissions.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class PermissionProbe;

// The steps of the first-run welcome (0 intro, 1 permissions, 2 shortcuts,
// 3 done) and the rules between them: the permissions step holds the user
// until screen recording is allowed, unless they choose "Later"; the
// shortcuts and done steps can be jumped to only while it is allowed.
// Also follows input monitoring every 1.5 seconds while the window watches.
// GUI thread only.
class WelcomeFlow final : public QObject {
  Q_OBJECT
public:
  static constexpr int kStepCount = 4;

  // What the footer offers at its trailing end.
  enum class Trailing {
    waiting,      // "Later" and "Waiting for the permission"; Return does nothing
    start,        // "Start"
    continueOn,   // "Continue"
    openLibrary,  // "Open the library"
  };

  WelcomeFlow(int initialStep, SettingsPermissions &permissions, std::shared_ptr<PermissionProbe> probe,
              std::function<void(PermissionHelpTopic)> openSettings, QObject *parent = nullptr);
  ~WelcomeFlow() override;

  [[nodiscard]] int step() const { return m_step; }
  [[nodiscard]] SettingsPermissions &permissions() const { return m_permissions; }
  [[nodiscard]] bool screenAllowed() const;
  [[nodiscard]] bool isWaitingForScreen() const { return m_step == 1 && !screenAllowed(); }
  [[nodiscard]] bool isReachable(int step) const;
  [[nodiscard]] bool showsBack() const { return m_step >= 1; }
  [[nodiscard]] Trailing trailing() const;
  [[nodiscard]] bool inputMonitoringGranted() const { return m_inputMonitoringGranted; }

  // Every change of the step emits stepChanged.
  void setStep(int step);
  // "Start", "Continue" or "Later": the next step.
  void forward();
  // "Back".
  void back();
  // A click on a progress mark; false when the step cannot be reached now.
  bool jumpTo(int step);
  // The Return key: the prominent button of the footer, if there is one.
  void pressReturn();
  // The input-monitoring row's "Allow": when input still cannot be followed, its help.
  void requestInputMonitoring();

  // The window came on screen or left it: permission watching and the
  // input-monitoring check run only in between.
  void beginWatching();
  void endWatching();

Q_SIGNALS:
  void stepChanged(int step);
  // "Open the library" was chosen.
  void openLibraryRequested();
  // Something the footer or the permission rows show changed.
  void stateChanged();

private:
  void checkInputMonitoring();

  int m_step;
  SettingsPermissions &m_permissions;
  std::shared_ptr<PermissionProbe> m_probe;
  std::function<void(PermissionHelpTopic)> m_openSettings;
  bool m_inputMonitoringGranted = false;
  bool m_watching = false;
  QTimer m_inputPoll;
};
