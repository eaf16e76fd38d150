#pragma once

#include "capture/CaptureSource.h"

#include <QObject>
#include <QUrl>

#include <optional>

struct RecordingSession;

// The capture history. Until its store lands it keeps nothing: an import hands
// back the file it was given, as a failed import does.
class ScreenshotHistoryStore final : public QObject {
  Q_OBJECT
public:
  static ScreenshotHistoryStore &shared();

  // Imports a still capture into the history; returns the copy's URL, or the
  // given URL when the import fails.
  QUrl importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                        const std::optional<QString> &capturedText);

  // Imports a finished recording; returns the URL of its movie in the history.
  QUrl importRecordingSession(const RecordingSession &session);

  // The URL an editor opens for a history file: a recording's project folder, else the URL itself.
  [[nodiscard]] QUrl editorURL(const QUrl &url) const;
};
