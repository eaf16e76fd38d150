#pragma once

#include "capture/HotkeyShortcut.h"
#include "capture/NoticeSink.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "platform/GlobalHotkeys.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class NoticePill;
class PoboPet;
class PoboSideTab;
class PoboSprites;
struct Notice;
class UserDefaults;

// The owner of the mascot, the side tab and the notice pill: registers the
// mascot's settings, brings the pet and the side tab in line with them and
// follows every later change, owns the side panel's global hot key
// (registered exactly while the side tab is on) and speaks the application's
// notices. It hands the pet and the side tab the world and the sprites, and
// carries what each asks of the other. `environment.defaults` is `defaults`.
// GUI thread only.
class PoboHost final : public QObject, public NoticeSink {
  Q_OBJECT
public:
  PoboHost(std::unique_ptr<GlobalHotkeys> hotkeys, UserDefaults &defaults, PoboEnvironment environment, PoboSprites &sprites,
           QObject *parent = nullptr);
  ~PoboHost() override;

  // Acts on the first call only.
  void start();

  [[nodiscard]] const PoboEnvironment &environment() const { return m_environment; }
  [[nodiscard]] PoboSprites &sprites() const { return m_sprites; }
  // The pet while "poboEnabled" is on, the side tab while "poboSideTab" is on;
  // null otherwise.
  [[nodiscard]] PoboPet *pet() const;
  [[nodiscard]] PoboSideTab *sideTab() const;
  // Made on the first notice that needs it.
  [[nodiscard]] NoticePill &noticePill();

  // Create, reconfigure or end the pet and the side tab by their settings.
  void syncPet();
  void syncSideTab();
  // Speaks a notice through the mascot (its reaction and, as the balloon
  // setting allows, its balloon) or shows it in the notice pill when the
  // mascot is off, hidden for the side panel, or may not speak an error.
  void present(const Notice &notice);
  // Presents the notice: the application's notices reach it once it has started.
  void show(const Notice &notice) override;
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

Q_SIGNALS:
  // The pet and the side tab were brought in line with the settings.
  void synchronised();

private:
  void defaultsChanged();
  void syncHotKey();
  void installHotKey();
  void synchronise();

  std::unique_ptr<GlobalHotkeys> m_hotkeys;
  UserDefaults &m_defaults;
  PoboEnvironment m_environment;
  PoboSprites &m_sprites;
  QPointer<PoboPet> m_pet;
  QPointer<PoboSideTab> m_sideTab;
  std::unique_ptr<NoticePill> m_pill;
  bool m_started = false;
  QStringList m_lastSnapshot;
  std::optional<GlobalHotkeys::Handle> m_hotKeyRef;
  bool m_handlerInstalled = false;
};
