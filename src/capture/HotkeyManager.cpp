#include "HotkeyManager.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyKeyCodes.h"
#include "capture/CaptureLog.h"
#include "capture/NoticeSink.h"
#include "capture/Notices.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <limits>

namespace {

QString hotkeyManagerTr(const char *text) { return QCoreApplication::translate("HotkeyManager", text); }

Failure refused(const HotkeyShortcut &shortcut, int code) {
  return Failure(static_cast<GlobalHotkeys::Refusal>(code),
                 shortcut.displayText() + hotkeyManagerTr(" could not be registered. It may be used by another app. "
                                                          "Choose a different shortcut."));
}

}  // namespace

HotkeyManager::HotkeyManager(std::unique_ptr<GlobalHotkeys> hotkeys, UserDefaults &defaults, NoticeSink &notices,
                             QObject *parent)
    : QObject(parent), m_hotkeys(std::move(hotkeys)), m_defaults(defaults), m_notices(notices) {
  connect(m_hotkeys.get(), &GlobalHotkeys::pressed, this, &HotkeyManager::handleHotKey);
}

HotkeyManager::~HotkeyManager() {
  unregisterHotkeys();
  if (m_handlerInstalled) m_hotkeys->uninstall();
}

void HotkeyManager::installEventHandlerIfNeeded() {
  if (m_handlerInstalled) return;
  const int status = m_hotkeys->install();
  if (status == 0) {
    m_handlerInstalled = true;
    return;
  }
  logPlain(lcCapture, QStringLiteral("Failed to install hotkey handler, status=") + QString::number(status));
}

Result<GlobalHotkeys::Handle> HotkeyManager::registerHotKey(CaptureHotkeyAction action, const HotkeyShortcut &shortcut) {
  if (!m_handlerInstalled)
    return Failure(FailureKind::noHandler,
                   hotkeyManagerTr("Keyboard shortcuts could not be initialized. Try reopening Glimmora."));
  // A stored code outside the key range or without a key of its own cannot be
  // grabbed: a failed registration of this action, nothing worse.
  if (shortcut.keyCode < 0 || shortcut.keyCode > qint64(std::numeric_limits<quint32>::max()))
    return refused(shortcut, GlobalHotkeys::kKeyNotOnKeyboard);
  const std::optional<quint32> keysym = HotkeyKeyCodes::keysym(shortcut.keyCode);
  if (!keysym) return refused(shortcut, GlobalHotkeys::kKeyNotOnKeyboard);
  const auto grabbed = m_hotkeys->grab(*keysym, shortcut.modifiers.qtModifiers(), hotKeyID(action));
  if (!grabbed) return refused(shortcut, grabbed.error().code);
  return grabbed;
}

void HotkeyManager::unregisterHotkeys() {
  for (const auto &[action, handle] : m_hotKeyRefs) m_hotkeys->release(handle);
  m_hotKeyRefs.clear();
}

void HotkeyManager::setRegistrationErrors(std::map<CaptureHotkeyAction, QString> errors) {
  if (errors == m_registrationErrors) return;
  m_registrationErrors = std::move(errors);
  Q_EMIT registrationErrorsChanged();
}

void HotkeyManager::reloadHotkeys() {
  unregisterHotkeys();
  std::map<CaptureHotkeyAction, QString> errors;
  QList<HotkeyShortcut> taken;
  for (CaptureHotkeyAction action : kAllCaptureHotkeyActions) {
    const HotkeyShortcut shortcut = CaptureHotkeyPreferences::shortcut(action, m_defaults);
    if (taken.contains(shortcut)) {
      logPlain(lcCapture, QStringLiteral("Skipping duplicate hotkey for ") + title(action) + QStringLiteral(": ") +
               shortcut.displayText());
      continue;
    }
    // Taken before the attempt: a later duplicate is skipped even when this one fails.
    taken << shortcut;
    const auto registered = registerHotKey(action, shortcut);
    if (registered)
      m_hotKeyRefs[action] = *registered;
    else
      errors[action] = registered.errorMessage();
  }
  for (const auto &[action, text] : errors) announceFailure(action, text);
  setRegistrationErrors(std::move(errors));
}

void HotkeyManager::announceFailure(CaptureHotkeyAction action, const QString &text) {
  if (m_announcedFailures.contains(text)) return;
  m_announcedFailures.insert(text);
  m_notices.show(Notice{.kind = NoticeKind::warning,
                        .title = text,
                        .detail = settingsTitle(action),
                        .important = true,
                        .seconds = 6.0});
}

Result<void> HotkeyManager::setShortcut(const HotkeyShortcut &shortcut, CaptureHotkeyAction action) {
  const auto current = m_hotKeyRefs.find(action);
  if (shortcut == CaptureHotkeyPreferences::shortcut(action, m_defaults) && current != m_hotKeyRefs.end())
    return Result<void>::success();
  installEventHandlerIfNeeded();
  const auto registered = registerHotKey(action, shortcut);
  if (!registered) {
    announceFailure(action, registered.errorMessage());
    return registered.error();
  }
  if (current != m_hotKeyRefs.end()) m_hotkeys->release(current->second);
  m_hotKeyRefs[action] = *registered;
  CaptureHotkeyPreferences::saveShortcut(shortcut, action, m_defaults);
  auto errors = m_registrationErrors;
  errors.erase(action);
  setRegistrationErrors(std::move(errors));
  return Result<void>::success();
}

void HotkeyManager::handleHotKey(quint32 id) {
  const std::optional<CaptureHotkeyAction> action = captureHotkeyActionFromHotKeyID(id);
  if (action) Q_EMIT actionPressed(*action);
}
