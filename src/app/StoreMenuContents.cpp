#include "StoreMenuContents.h"

#include "capture/ScreenshotHistoryStore.h"

std::optional<QList<ScreenshotHistoryItem>> StoreMenuContents::historyItems() const {
  return m_history.isLoaded() ? std::optional(m_history.items()) : std::nullopt;
}

QList<RecordingProjectSummary> StoreMenuContents::projects() const { return m_projects.projects(); }

ScreenRecordingState StoreMenuContents::recordingState() const { return m_recorder.state(); }

void StoreMenuContents::refreshStores() {
  m_history.loadInBackground();
  m_projects.reload();
}

void StoreMenuContents::reloadProjects() { m_projects.reload(); }
