#include "UpdaterManager.h"

UpdaterManager &UpdaterManager::shared() {
  static UpdaterManager *instance = new UpdaterManager;
  return *instance;
}

void UpdaterManager::start() { m_started = true; }
