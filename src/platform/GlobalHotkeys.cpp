#include "GlobalHotkeys.h"

#include "platform/GlobalHotkeysNull.h"
#include "platform/GlobalHotkeysX11.h"

#include <QGuiApplication>

GlobalHotkeys::GlobalHotkeys(QObject *parent) : QObject(parent) {}

GlobalHotkeys::~GlobalHotkeys() = default;

Failure GlobalHotkeys::refusal(int code) {
  switch (code) {
  case kNoDisplay: return Failure(Refusal::noDisplay, QStringLiteral("There is no X server to grab keys on."));
  case kKeyNotOnKeyboard:
    return Failure(Refusal::keyNotOnKeyboard, QStringLiteral("No key of the keyboard gives this symbol."));
  default: break;
  }
  return Failure(static_cast<Refusal>(code), QStringLiteral("The X server refused the grab (error %1).").arg(code));
}

std::optional<quint32> GlobalHotkeys::baseKeysym(quint32 nativeScanCode) {
  return GlobalHotkeysX11::baseKeysym(nativeScanCode);
}

std::unique_ptr<GlobalHotkeys> makeGlobalHotkeys() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return std::make_unique<GlobalHotkeysX11>();
  return std::make_unique<GlobalHotkeysNull>();
}
