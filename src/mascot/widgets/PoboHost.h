#pragma once

#include "capture/HotkeyShortcut.h"
#include "platform/GlobalHotkeys.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class UserDefaults;

// The start-up owner of the mascot and the side tab: registers the mascot's
// settings, brings the pet and the side tab in line with them and follows
// every later change, owns the side panel's global hot key (registered
// exactly while the side tab is on), speaks the application's notices and
// carries the callback through which the mascot's windows open images.
// GUI thread only.
class PoboHost final : public QObject {
  Q_OBJECT
public:
  static PoboHost &shared();
  PoboHost(std::unique_ptr<GlobalHotkeys> hotkeys, UserDefaults &defaults, QObject *parent = nullptr);
  ~PoboHost() override;

  // Opens the given image files in the annotation editor; installed by the
  // application. When absent, such requests do nothing.
  std::function<void(const QList<QUrl> &)> openImages;

  // Acts on the first call only.
  void start();
  [[nodiscard]] bool started() const { return m_started; }

  // Opens the side panel with the keyboard focus in its search field,
  // turning the side tab on first when it is off.
  void openPanel();

  // Ctrl+Alt+6: the Command and Option bits with the key "6" (key code 22).
  [[nodiscard]] static HotkeyShortcut panelShortcut();
  [[nodiscard]] static constexpr quint32 panelHotKeyID() { return 6; }
  [[nodiscard]] bool hotKeyRegistered() const { return m_hotKeyRef.has_value(); }

  // The watched settings as last seen: one text per key, empty when nothing
  // is stored or registered.
  [[nodiscard]] QStringList snapshot() const;

  // Re-synchronises the pet and the side tab; tests count these.
  std::function<void()> onSync;

private:
  void defaultsChanged();
  void syncHotKey();
  void installHotKey();
  void synchronise();

  std::unique_ptr<GlobalHotkeys> m_hotkeys;
  UserDefaults &m_defaults;
  bool m_started = false;
  QStringList m_lastSnapshot;
  std::optional<GlobalHotkeys::Handle> m_hotKeyRef;
  bool m_handlerInstalled = false;
};
