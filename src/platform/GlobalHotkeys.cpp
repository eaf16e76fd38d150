#include "GlobalHotkeys.h"

#include "platform/GlobalHotkeysNull.h"
#include "platform/GlobalHotkeysX11.h"

#include <QGuiApplication>

GlobalHotkeys::GlobalHotkeys(QObject *parent) : QObject(parent) {}

GlobalHotkeys::~GlobalHotkeys() = default;

std::optional<quint32> GlobalHotkeys::baseKeysym(quint32 nativeScanCode) {
  return GlobalHotkeysX11::baseKeysym(nativeScanCode);
}

std::unique_ptr<GlobalHotkeys> makeGlobalHotkeys() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return std::make_unique<GlobalHotkeysX11>();
  return std::make_unique<GlobalHotkeysNull>();
}
