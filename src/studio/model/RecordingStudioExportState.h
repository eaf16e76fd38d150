#pragma once

#include <QString>
#include <QUrl>

// Where an export run of the Studio stands.
struct RecordingStudioExportState {
  enum class Kind { idle, exporting, finished, failed };

  Kind kind = Kind::idle;
  // exporting: 0 ... 1.
  double progress = 0;
  // finished: the saved file.
  QUrl url;
  // failed: what to show.
  QString message;

  [[nodiscard]] static RecordingStudioExportState idle() { return {}; }
  [[nodiscard]] static RecordingStudioExportState exporting(double progress) { return {Kind::exporting, progress, {}, {}}; }
  [[nodiscard]] static RecordingStudioExportState finished(const QUrl &url) { return {Kind::finished, 0, url, {}}; }
  [[nodiscard]] static RecordingStudioExportState failed(const QString &message) {
    return {Kind::failed, 0, {}, message};
  }

  [[nodiscard]] bool isExporting() const { return kind == Kind::exporting; }

  // Same case and equal payload; a progress that is not a number equals nothing.
  [[nodiscard]] bool operator==(const RecordingStudioExportState &other) const;
};

// Where the transcription of the narration stands.
struct RecordingTranscriptionState {
  enum class Kind { idle, transcribing, failed };

  Kind kind = Kind::idle;
  QString message;

  [[nodiscard]] static RecordingTranscriptionState idle() { return {}; }
  [[nodiscard]] static RecordingTranscriptionState transcribing() { return {Kind::transcribing, {}}; }
  [[nodiscard]] static RecordingTranscriptionState failed(const QString &message) { return {Kind::failed, message}; }

  bool operator==(const RecordingTranscriptionState &) const = default;
};
