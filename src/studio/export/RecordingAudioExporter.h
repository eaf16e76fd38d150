#pragma once

#include "platform/EnumNames.h"
#include "platform/Result.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/lanes/RecordingClipTimeline.h"

#include <QFuture>
#include <QUrl>

#include <memory>
#include <optional>

// The formats of an audio-only export; the raw value is also the file extension.
enum class RecordingAudioFormat { m4a, wav };

template <>
struct EnumNames<RecordingAudioFormat> {
  static constexpr std::array names{"m4a", "wav"};
};

// Renders the sound of an edited recording alone. One instance serves the
// Studio model; runs share nothing.
class RecordingAudioExporter {
public:
  struct Configuration {
    // The project's screen movie.
    QUrl screenURL;
    RecordingClipTimeline clipTimeline;
    // A narration that takes the place of the recording's sound; it is read
    // from its own start, the cuts do not reach it.
    std::optional<QUrl> replacementURL;
    RecordingAudioFormat format = RecordingAudioFormat::m4a;
    // Gain, 1 = unchanged.
    double volume = 1;
  };

  // The kinds (Failure::kind) of the audio exporter's own failures. An edit
  // shorter than 0.12 s fails with RecordingStudioExporter::ExportError::invalidTrimRange's text.
  enum class ExportError { writerFailed = 1, noAudioTrack, cancelled, invalidTrimRange };

  using Progress = RecordingStudioExporter::Progress;
  using CancelFlag = RecordingStudioExporter::CancelFlag;

  virtual ~RecordingAudioExporter() = default;

  // Renders into a new file named by a new UUID with the format's extension in
  // StudioExportFiles::temporaryFolder() and gives its URL, which the caller
  // then owns. Progress runs from 0 to 1 (1 once the file is complete). A
  // failed or cancelled run (ExportError::cancelled) leaves no file.
  [[nodiscard]] virtual QFuture<Result<QUrl>> exportAudio(const Configuration &configuration, Progress progress,
                                                          std::shared_ptr<CancelFlag> cancel) = 0;

  // "Writing the exported audio failed.", or the underlying description;
  // "This recording has no audio to export."; "Export cancelled.";
  // "Choose a longer trim range.".
  [[nodiscard]] static QString description(ExportError error);
  [[nodiscard]] static Failure failure(ExportError error, const std::optional<QString> &underlying = std::nullopt);
  [[nodiscard]] static bool isCancellation(const Failure &failure);
};
