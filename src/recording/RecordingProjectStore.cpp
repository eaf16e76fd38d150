#include "RecordingProjectStore.h"

RecordingProjectStore &RecordingProjectStore::shared() {
  static RecordingProjectStore *instance = new RecordingProjectStore;
  return *instance;
}

void RecordingProjectStore::reload() { Q_EMIT projectsChanged(); }

RecordingProjectOpener &RecordingProjectOpener::shared() {
  static RecordingProjectOpener *instance = new RecordingProjectOpener;
  return *instance;
}

StudioProjectRegistry &StudioProjectRegistry::shared() {
  static StudioProjectRegistry *instance = new StudioProjectRegistry;
  return *instance;
}

namespace RecordingRecoveryCoordinator {
void recoverInterruptedRecordings() {}
}  // namespace RecordingRecoveryCoordinator
