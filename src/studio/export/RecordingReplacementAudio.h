#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

// A narration that replaces the recorded sound, checked to hold sound.
struct RecordingReplacementAudio {
  QUrl url;
  QString displayName;
  // Seconds; greater than 0.
  double duration = 0;

  bool operator==(const RecordingReplacementAudio &) const = default;
};

// Checks a chosen narration file before the Studio adopts it.
class RecordingReplacementAudioLoader {
public:
  virtual ~RecordingReplacementAudioLoader() = default;
  // The narration, or none when the file has no readable sound track or its
  // duration is not a finite number above 0. Never fails otherwise.
  [[nodiscard]] virtual QFuture<std::optional<RecordingReplacementAudio>> load(const QUrl &url,
                                                                              const QString &displayName) = 0;
};
