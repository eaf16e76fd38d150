#include "PoboHost.h"

#include "capture/HotkeyKeyCodes.h"
#include "capture/Notices.h"
#include "mascot/MascotLog.h"
#include "mascot/PoboPreferences.h"
#include "mascot/widgets/PoboNotices.h"
#include "mascot/widgets/PoboPet.h"
#include "mascot/widgets/PoboSideTab.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QTimer>

namespace {
constexpr qint64 kSixKeyCode = 22;
}  // namespace

PoboHost &PoboHost::shared() {
  static PoboHost *instance = new PoboHost(makeGlobalHotkeys(), UserDefaults::standard());
  return *instance;
}

PoboHost::PoboHost(std::unique_ptr<GlobalHotkeys> hotkeys, UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_hotkeys(std::move(hotkeys)), m_defaults(defaults) {
  onSync = [] {
    PoboSideTab::sync();
    PoboPet::sync();
  };
  connect(m_hotkeys.get(), &GlobalHotkeys::pressed, this, [this](quint32 id) {
    // Other hot keys of the application pass by untouched.
    if (id != panelHotKeyID()) return;
    QTimer::singleShot(0, this, [this] { openPanel(); });
  });
}

PoboHost::~PoboHost() = default;

HotkeyShortcut PoboHost::panelShortcut() {
  return HotkeyShortcut{HotkeyShortcut::Modifiers{HotkeyShortcut::Modifiers::command | HotkeyShortcut::Modifiers::option},
                        kSixKeyCode};
}

void PoboHost::start() {
  if (m_started) return;
  m_started = true;
  m_defaults.registerDefaults(PoboPreferences::defaults());
  Notices::setPresenter(&PoboNotices::present);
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
  if (onSync) onSync();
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
  if (const auto *handle = std::get_if<GlobalHotkeys::Handle>(&grabbed)) m_hotKeyRef = *handle;
}

void PoboHost::openPanel() {
  if (!m_defaults.boolValue(PoboPreferences::kSideTab)) {
    m_defaults.setBool(PoboPreferences::kSideTab, true);
    PoboSideTab::sync();
  }
  if (PoboSideTab *tab = PoboSideTab::current()) tab->openAndFocus();
}
