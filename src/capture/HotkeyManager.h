#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "capture/HotkeyShortcut.h"
#include "platform/GlobalHotkeys.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class NoticeSink;
class UserDefaults;

// Turns the five capture shortcuts into system-wide hot keys: registers the
// effective shortcut of every action, keeps what was registered, and keeps a
// readable failure text for every action whose registration failed. A press
// runs the action.
// Thread-safety: GUI thread only.
class HotkeyManager final : public QObject {
  Q_OBJECT
public:
  // Why a shortcut could not be registered, when the manager itself is why.
  // A refusal of the window system has the kind GlobalHotkeys::Refusal instead.
  enum class FailureKind { noHandler = 1 };

  // One per process, which the application makes: the X server lets a key
  // combination be grabbed only once. Failures are told through `notices`,
  // which outlives the manager.
  HotkeyManager(std::unique_ptr<GlobalHotkeys> hotkeys, UserDefaults &defaults, NoticeSink &notices,
                QObject *parent = nullptr);
  ~HotkeyManager() override;

  // Starts listening for presses unless already listening; a failure is
  // written to the console and the next call tries again.
  void installEventHandlerIfNeeded();
  [[nodiscard]] bool isEventHandlerInstalled() const { return m_handlerInstalled; }

  // Releases every registration and registers the effective shortcuts of all
  // five actions again, in case order. A combination already taken by an
  // earlier action is skipped (console line, no error text). A failure is
  // also told once through the notices.
  void reloadHotkeys();

  // Registers the new combination while the old one is still active, then
  // releases the old one, stores the shortcut and clears the action's error.
  // On failure returns it (its message is the text to show), tells it once
  // through the notices and changes nothing else. Does not look at the
  // other actions' combinations: the caller does.
  [[nodiscard]] Result<void> setShortcut(const HotkeyShortcut &shortcut, CaptureHotkeyAction action);

  // The failure text of every action whose last registration failed.
  [[nodiscard]] const std::map<CaptureHotkeyAction, QString> &registrationErrors() const {
    return m_registrationErrors;
  }
  [[nodiscard]] bool isRegistered(CaptureHotkeyAction action) const { return m_hotKeyRefs.count(action) > 0; }

  // A press of the hot key with this identifier: 1 to 5 announce their
  // action through actionPressed(); any other identifier runs nothing.
  void handleHotKey(quint32 id);

Q_SIGNALS:
  // A capture key was pressed. The manager is the process's one (the X server
  // grants a key once) and the settings reach it as well as the coordinator,
  // so the application connects the coordinator here instead of handing it in.
  void actionPressed(CaptureHotkeyAction action);
  void registrationErrorsChanged();

private:
  [[nodiscard]] Result<GlobalHotkeys::Handle> registerHotKey(CaptureHotkeyAction action, const HotkeyShortcut &shortcut);
  void unregisterHotkeys();
  void setRegistrationErrors(std::map<CaptureHotkeyAction, QString> errors);
  // Tells the user through the notices, once per failure text.
  void announceFailure(CaptureHotkeyAction action, const QString &text);

  std::unique_ptr<GlobalHotkeys> m_hotkeys;
  UserDefaults &m_defaults;
  NoticeSink &m_notices;
  bool m_handlerInstalled = false;
  std::map<CaptureHotkeyAction, GlobalHotkeys::Handle> m_hotKeyRefs;
  std::map<CaptureHotkeyAction, QString> m_registrationErrors;
  QSet<QString> m_announcedFailures;
};
