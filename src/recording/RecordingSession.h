#pragma once

#include <QUrl>

#include <optional>

// A recording project folder ("<name>.glimmora-rec").
struct RecordingSession {
  QUrl directoryURL;

  [[nodiscard]] QUrl screenURL() const;
  // The project's final video: "<folder name without extension>.mov", else ".mp4"; nothing when neither exists.
  [[nodiscard]] std::optional<QUrl> existingFinalURL() const;
  // A folder whose extension is "glimmora-rec" and that holds "screen.mov".
  [[nodiscard]] static bool isSessionDirectory(const QUrl &url);

  bool operator==(const RecordingSession &) const = default;
};
