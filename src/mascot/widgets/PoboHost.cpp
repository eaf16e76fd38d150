#include "PoboHost.h"

#include "capture/HotkeyKeyCodes.h"
#include "capture/Notices.h"
#include "mascot/MascotLog.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/NoticeRouting.h"
#include "mascot/PetRules.h"
#include "mascot/PoboPreferences.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/PoboBubble.h"
#include "mascot/widgets/PoboPet.h"
#include "mascot/widgets/PoboSideTab.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QTimer>

#include <utility>

namespace {
constexpr qint64 kSixKeyCode = 22;
}  // namespace

PoboHost::PoboHost(std::unique_ptr<GlobalHotkeys> hotkeys, UserDefaults &defaults, PoboEnvironment environment,
                   PoboSprites &sprites, QObject *parent)
    : QObject(parent), m_hotkeys(std::move(hotkeys)), m_defaults(defaults),
      m_environment{environment.desktop, environment.recording, environment.work, environment.commands, defaults,
                    environment.library, environment.libraryWindow, environment.editors},
      m_sprites(sprites) {
  connect(m_hotkeys.get(), &GlobalHotkeys::pressed, this, [this](quint32 id) {
    // Other hot keys of the application pass by untouched.
    if (id != panelHotKeyID()) return;
    QTimer::singleShot(0, this, [this] { openPanel(); });
  });
}

PoboHost::~PoboHost() {
  delete m_pet;
  delete m_sideTab;
}

PoboPet *PoboHost::pet() const { return m_pet; }

PoboSideTab *PoboHost::sideTab() const { return m_sideTab; }

NoticePill &PoboHost::noticePill() {
  if (!m_pill) m_pill = std::make_unique<NoticePill>(m_sprites);
  return *m_pill;
}

void PoboHost::syncPet() {
  const bool enabled = m_defaults.boolValue(PoboPreferences::kEnabled);
  if (enabled && !m_pet) {
    m_pet = new PoboPet(m_environment, m_sprites);
    connect(m_pet, &PoboPet::presenceChanged, this, [this] {
      if (m_sideTab) m_sideTab->followPet();
    });
    connect(m_pet, &PoboPet::panelOpenRequested, this, [this] {
      if (m_sideTab) m_sideTab->openFromPet();
    });
    connect(m_pet, &PoboPet::panelCloseRequested, this, [this] {
      if (m_sideTab) m_sideTab->closeFromPet();
    });
    connect(m_pet, &PoboPet::panelWithSearchRequested, this, &PoboHost::openPanel);
    m_pet->begin();
  } else if (m_pet && enabled) {
    m_pet->reconfigure();
  } else if (m_pet) {
    // The pet fades out and goes on its own; it is no longer the pet.
    std::exchange(m_pet, nullptr)->end();
  }
}

void PoboHost::syncSideTab() {
  const bool on = m_defaults.boolValue(PoboPreferences::kSideTab);
  if (on && !m_sideTab) {
    m_sideTab = new PoboSideTab(m_environment, m_sprites, [this] { return m_pet != nullptr; });
    connect(m_sideTab, &PoboSideTab::panelChanged, this, [this](bool open) {
      if (m_pet) m_pet->panelChanged(open);
    });
    m_sideTab->begin();
  } else if (m_sideTab && on) {
    m_sideTab->replace();
    m_sideTab->applyVisibility();
  } else if (m_sideTab) {
    std::exchange(m_sideTab, nullptr)->end();
  }
}

void PoboHost::present(const Notice &notice) {
  PoboPet *pet = m_pet;
  const NoticePetPresence presence{pet != nullptr, pet && pet->away, pet && pet->suspended};
  const PetBalloons balloons = PoboPreferences::balloons(m_defaults);
  const NoticeRoute route = NoticeRouting::route(presence, balloons, notice.kind, notice.important);
  if (route == NoticeRoute::pill || !pet) {
    noticePill().show(notice.kind, notice.title, notice.detail, notice.pose, notice.seconds, notice.displayID);
    return;
  }
  pet->lastTouch = m_environment.desktop.now();
  if (pet->asleep) pet->wake();
  if (const std::optional<PetReaction> reaction = PetRules::reaction(notice.kind, notice.reading, notice.pose))
    pet->react(reaction->look(), reaction->millis / 1000.0, reaction->hop);
  if (route != NoticeRoute::balloon) return;
  pet->popOut();
  if (!pet->away) {
    pet->ensureOverlays();
    if (PoboBubble *bubble = pet->bubble())
      bubble->say(notice.title, notice.detail, isErrorNotice(notice.kind) ? PoboDot::gray : PoboDot::green,
                  NoticeRouting::balloonSeconds(notice.seconds, notice.detail));
  }
  pet->overlays();
}

void PoboHost::show(const Notice &notice) { present(notice); }

HotkeyShortcut PoboHost::panelShortcut() {
  return HotkeyShortcut{HotkeyShortcut::Modifiers{HotkeyShortcut::Modifiers::command | HotkeyShortcut::Modifiers::option},
                        kSixKeyCode};
}

void PoboHost::start() {
  if (m_started) return;
  m_started = true;
  m_defaults.registerDefaults(PoboPreferences::defaults());
  m_lastSnapshot = snapshot();
  synchronise();
  connect(&m_defaults, &UserDefaults::valueChanged, this, &PoboHost::defaultsChanged);
  syncHotKey();
}

QStringList PoboHost::snapshot() const {
  QStringList texts;
  for (const QString &key : PoboPreferences::watchedKeys()) {
    const std::optional<QJsonValue> value = m_defaults.object(key);
    texts << (value ? QString::fromUtf8(QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact)) : QString());
  }
  return texts;
}

void PoboHost::synchronise() {
  // The pet first: a new side tab then knows it stays hidden beside it.
  syncPet();
  syncSideTab();
  Q_EMIT synchronised();
}

void PoboHost::defaultsChanged() {
  const QStringList current = snapshot();
  if (current == m_lastSnapshot) return;
  m_lastSnapshot = current;
  synchronise();
  syncHotKey();
}

void PoboHost::syncHotKey() {
  const bool sideTab = m_defaults.boolValue(PoboPreferences::kSideTab);
  if (sideTab && !m_hotKeyRef) {
    installHotKey();
  } else if (!sideTab && m_hotKeyRef) {
    m_hotkeys->release(*m_hotKeyRef);
    m_hotKeyRef.reset();
  }
}

void PoboHost::installHotKey() {
  if (!m_handlerInstalled) {
    if (m_hotkeys->install() != 0) return;
    m_handlerInstalled = true;
  }
  const HotkeyShortcut shortcut = panelShortcut();
  const std::optional<quint32> keysym = HotkeyKeyCodes::keysym(shortcut.keyCode);
  if (!keysym) return;
  const auto grabbed = m_hotkeys->grab(*keysym, shortcut.modifiers.qtModifiers(), panelHotKeyID());
  // A combination another program holds is not reported: the panel still
  // opens from the menu and the mascot, and the next change tries again.
  if (grabbed) m_hotKeyRef = *grabbed;
}

void PoboHost::openPanel() {
  if (!m_defaults.boolValue(PoboPreferences::kSideTab)) {
    m_defaults.setBool(PoboPreferences::kSideTab, true);
    syncSideTab();
  }
  if (m_sideTab) m_sideTab->openAndFocus();
}
