#include "ScreenshotHistoryStore.h"

#include "recording/RecordingSession.h"

#include <QFileInfo>

ScreenshotHistoryStore &ScreenshotHistoryStore::shared() {
  static ScreenshotHistoryStore *instance = new ScreenshotHistoryStore;
  return *instance;
}

QUrl ScreenshotHistoryStore::importScreenshot(const QUrl &file, const std::optional<CaptureSource> &,
                                              const std::optional<QString> &) {
  return file;
}

QUrl ScreenshotHistoryStore::importRecordingSession(const RecordingSession &session) {
  if (auto final = session.existingFinalURL()) return *final;
  return session.screenURL();
}

QUrl ScreenshotHistoryStore::editorURL(const QUrl &url) const {
  if (RecordingSession::isSessionDirectory(url)) return url;
  const QUrl parent = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
  if (RecordingSession::isSessionDirectory(parent)) return parent;
  return url;
}
