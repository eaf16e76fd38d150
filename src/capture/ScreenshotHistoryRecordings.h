#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// What the capture history needs to know of recording projects: the history
// lists them beside the stills, but their folders, movies and manifests belong
// to the recorder. The queries only look at the disk, anew on each call.
class ScreenshotHistoryRecordings {
public:
  // What a project's manifest says of its movie.
  struct Manifest {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double durationSeconds = 0;
    QDateTime createdAt;
  };

  virtual ~ScreenshotHistoryRecordings() = default;

  // True when `folder` (an absolute path) holds a recording project.
  [[nodiscard]] virtual bool isProject(const QString &folder) const = 0;
  // The project's final video when it has one, else its screen movie.
  [[nodiscard]] virtual QUrl movieURL(const QString &folder) const = 0;
  // Nothing when the manifest is missing or unreadable.
  [[nodiscard]] virtual std::optional<Manifest> manifest(const QString &folder) const = 0;
  // GUI thread: the history deleted a project's record, and its folder when
  // that lay in the Recordings folder.
  virtual void recordDeleted(const QString &folder) = 0;
};
