#include "HotkeyManager.h"

HotkeyManager &HotkeyManager::shared() {
  static HotkeyManager *instance = new HotkeyManager;
  return *instance;
}
