#include "CaptureShelfHistory.h"

#include "capture/ScreenshotHistoryStore.h"
#include "platform/AppPaths.h"
#include "recording/RecordingProjectStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString cleanPath(const QUrl &url) { return QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()); }

std::optional<CaptureHistoryFiles> historyFilesOf(const ScreenshotHistoryStore &store, const QUrl &file) {
  const QString wanted = cleanPath(file);
  for (const ScreenshotHistoryItem &item : store.items()) {
    const QUrl url = store.url(item);
    if (cleanPath(url) != wanted) continue;
    CaptureHistoryFiles files{item.id, {}};
    if (item.recordingSessionPath) {
      // Only a project inside our own Recordings folder goes with its record.
      if (AppPaths::isInside(*item.recordingSessionPath, store.recordingsDirectory()))
        files.files.append(QUrl::fromLocalFile(*item.recordingSessionPath));
    } else {
      files.files = {url, ScreenshotHistoryStore::baseImageURL(url), ScreenshotHistoryStore::sidecarURL(url)};
    }
    return files;
  }
  return std::nullopt;
}

void forgetHistoryRecord(ScreenshotHistoryStore &store, RecordingProjectStore &projects, const QUuid &id) {
  const auto &items = store.items();
  const bool isRecording = std::any_of(items.cbegin(), items.cend(), [&](const ScreenshotHistoryItem &item) {
    return item.id == id && item.recordingSessionPath.has_value();
  });
  store.removeTrashedItems({id});
  if (isRecording) projects.reload();
}

}  // namespace

CaptureShelfHistory::CaptureShelfHistory(ScreenshotHistoryStore &history, RecordingProjectStore &projects)
    : m_history(history), m_projects(projects) {}

std::optional<CaptureHistoryFiles> CaptureShelfHistory::historyFiles(const QUrl &file) const {
  return historyFilesOf(m_history, file);
}

void CaptureShelfHistory::forgetHistoryRecord(const QUuid &id) { ::forgetHistoryRecord(m_history, m_projects, id); }
