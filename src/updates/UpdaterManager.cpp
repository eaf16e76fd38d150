#include "UpdaterManager.h"

#include "platform/UserDefaults.h"

namespace {
const QString kAutomaticChecksKey = QStringLiteral("updateAutomaticChecks");
}  // namespace

UpdaterManager &UpdaterManager::shared() {
  static UpdaterManager *instance = new UpdaterManager;
  return *instance;
}

void UpdaterManager::start() { m_started = true; }

bool UpdaterManager::automaticallyChecksForUpdates() const {
  return UserDefaults::standard().storedBool(kAutomaticChecksKey).value_or(true);
}

void UpdaterManager::setAutomaticallyChecksForUpdates(bool enabled) {
  if (enabled == automaticallyChecksForUpdates()) return;
  UserDefaults::standard().setBool(kAutomaticChecksKey, enabled);
  Q_EMIT changed();
}
