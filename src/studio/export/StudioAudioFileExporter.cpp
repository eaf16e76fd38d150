#include "StudioAudioFileExporter.h"

#include "media/MovieProbe.h"
#include "media/MovieReader.h"
#include "media/MovieWriter.h"
#include "studio/export/StudioExportAudio.h"
#include "studio/export/StudioExportEncoding.h"
#include "studio/export/StudioExportFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace {

using AudioError = RecordingAudioExporter::ExportError;
constexpr std::chrono::milliseconds kAudioWriterWait{2};
constexpr int kAudioChunk = 4096;

MovieWriterSettings audioWriterSettings(const QString &path, RecordingAudioFormat format) {
  MovieWriterSettings settings;
  settings.path = path;
  settings.writesVideo = false;
  MovieWriterSettings::AudioTrack track;
  track.channels = StudioExportEncoding::kAudioChannels;
  track.sampleRate = StudioExportEncoding::kAudioSampleRate;
  track.bitRate = StudioExportEncoding::kAudioBitRate;
  if (format == RecordingAudioFormat::wav) {
    settings.container = MovieWriterSettings::Container::wav;
    track.codec = MovieWriterSettings::AudioTrack::Codec::pcm16;
  } else {
    settings.container = MovieWriterSettings::Container::m4a;
    track.codec = MovieWriterSettings::AudioTrack::Codec::aac;
  }
  settings.audioTracks = {track};
  return settings;
}

}  // namespace

Result<QUrl> StudioAudioFileExporter::run(const Configuration &configuration, const Progress &progress,
                                          const std::shared_ptr<CancelFlag> &cancel) {
  const auto flag = cancel ? cancel : std::make_shared<CancelFlag>();
  const QString screenPath = configuration.screenURL.toLocalFile();
  const auto probe = MovieProbe::probe(screenPath);
  if (!probe) {
    auto reader = MovieReader::open(screenPath);
    if (!reader) return reader.error();
  }
  const RecordingClipTimeline timeline =
      configuration.clipTimeline.normalized(probe ? probe->durationSeconds.value_or(0) : 0);
  const double duration = timeline.duration();
  if (!(duration >= RecordingClipTimeline::kShortestClip)) return failure(AudioError::invalidTrimRange);

  StudioExportAudio::Inputs inputs;
  inputs.screenPath = screenPath;
  inputs.clipTimeline = timeline;
  if (configuration.replacementURL) inputs.replacementPath = configuration.replacementURL->toLocalFile();
  inputs.volume = configuration.volume;
  auto opened = StudioExportAudio::open(inputs);
  if (!opened) return opened.error();
  if (!*opened) return failure(AudioError::noAudioTrack);
  std::unique_ptr<StudioExportAudio> sound = std::move(opened).value();

  const QUrl output = StudioExportFiles::temporaryOutputURL(enumName(configuration.format));
  if (!output.isLocalFile())
    return failure(AudioError::writerFailed, QCoreApplication::translate("StudioExport", "The folder for exports could not be made."));
  auto created = MovieWriter::create(audioWriterSettings(output.toLocalFile(), configuration.format));
  if (!created) return failure(AudioError::writerFailed, created.errorMessage());
  std::unique_ptr<MovieWriter> writer = std::move(created).value();
  std::mutex failureLock;
  std::optional<QString> writerMessage;
  writer->setFailureHandler([&](const Failure &failed) {
    std::lock_guard lock(failureLock);
    if (!writerMessage) writerMessage = failed.message;
  });
  const auto writerFailed = [&] {
    std::lock_guard lock(failureLock);
    return writerMessage;
  };
  // Every way out before the file is complete takes the partial file with it.
  const auto abandon = [&](Failure reason) -> Result<QUrl> {
    writer->cancel();
    QFile::remove(output.toLocalFile());
    return reason;
  };

  while (true) {
    if (flag->isCancelled()) return abandon(failure(AudioError::cancelled));
    const std::int64_t at = sound->nextFrame();
    const std::vector<float> samples = sound->next(kAudioChunk);
    if (samples.empty()) break;
    if (!sound->lastError().isEmpty()) return abandon(Failure(sound->lastError()));
    const int frames = int(samples.size() / 2);
    while (!writer->waitForAudioRoom(frames, kAudioWriterWait)) {
      if (flag->isCancelled()) return abandon(failure(AudioError::cancelled));
      if (auto message = writerFailed()) return abandon(failure(AudioError::writerFailed, *message));
    }
    const double seconds = double(at) / StudioExportAudio::kSampleRate;
    if (!writer->appendAudio(0, samples.data(), frames, MovieMicros(std::llround(seconds * 1e6))))
      return abandon(failure(AudioError::writerFailed, writerFailed().value_or(QString())));
    if (progress) progress(std::clamp(seconds / duration, 0.0, 0.98));
  }
  if (auto finished = writer->finish(); !finished) {
    QFile::remove(output.toLocalFile());
    return failure(AudioError::writerFailed, finished.errorMessage());
  }
  if (progress) progress(1.0);
  return output;
}

QFuture<Result<QUrl>> StudioAudioFileExporter::exportAudio(const Configuration &configuration, Progress progress,
                                                           std::shared_ptr<CancelFlag> cancel) {
  if (!cancel) cancel = std::make_shared<CancelFlag>();
  return m_threads.start([configuration, progress = std::move(progress), cancel] { return run(configuration, progress, cancel); },
                         cancel);
}
