#pragma once

#include "media/MovieProbe.h"
#include "media/MovieReader.h"
#include "media/MovieWriter.h"
#include "platform/Result.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The movie classes of this folder forward to a back end that lives in a
// module of its own (libglimmora_media_libav.so, which links FFmpeg), loaded
// at the first movie opened, probed, written or remuxed. The application so
// starts without FFmpeg's libraries. Both sides are built from these
// declarations; nothing here includes FFmpeg.

class MovieReaderEngine {
public:
  virtual ~MovieReaderEngine() = default;
  [[nodiscard]] virtual bool hasVideo() const = 0;
  [[nodiscard]] virtual bool hasAudio() const = 0;
  [[nodiscard]] virtual QSize frameSize() const = 0;
  [[nodiscard]] virtual int rotationDegrees() const = 0;
  [[nodiscard]] virtual MovieMicros duration() const = 0;
  [[nodiscard]] virtual double frameRate() const = 0;
  [[nodiscard]] virtual int audioSampleRate() const = 0;
  [[nodiscard]] virtual std::optional<MovieReader::Sample> next() = 0;
  virtual Result<void> seek(MovieMicros time) = 0;
  virtual void skipTo(MovieMicros time) = 0;
  [[nodiscard]] virtual QString lastError() const = 0;
};

// Destroying an unfinished engine cancels its movie.
class MovieWriterEngine {
public:
  virtual ~MovieWriterEngine() = default;
  virtual void setFailureHandler(std::function<void(const Failure &)> handler) = 0;
  virtual bool appendVideo(const QImage &frame, MovieWriter::Micros time) = 0;
  virtual bool appendAudio(int track, const float *samples, int frameCount, MovieWriter::Micros time) = 0;
  virtual bool waitForVideoRoom(std::chrono::milliseconds timeout) = 0;
  virtual bool waitForAudioRoom(int frameCount, std::chrono::milliseconds timeout) = 0;
  [[nodiscard]] virtual Result<void> finish() = 0;
  virtual void cancel() = 0;
  [[nodiscard]] virtual MovieWriter::Statistics statistics() const = 0;
  [[nodiscard]] virtual const MovieWriterSettings &settings() const = 0;
};

// Changes the tempo of 48 kHz interleaved stereo float sound, keeping its pitch.
class TempoEngine {
public:
  virtual ~TempoEngine() = default;
  // Feeds samples (none: the end) and appends what comes out; false on a failure.
  virtual bool process(const float *samples, int frames, std::vector<float> &out) = 0;
};

class MediaBackend {
public:
  [[nodiscard]] virtual Result<std::unique_ptr<MovieReaderEngine>> openReader(const QString &path,
                                                                             const MovieReader::Options &options) const = 0;
  [[nodiscard]] virtual Result<std::unique_ptr<MovieWriterEngine>> createWriter(const MovieWriterSettings &settings) const = 0;
  [[nodiscard]] virtual std::optional<MovieProbe> probe(const QString &path) const = 0;
  // Writes `source`'s streams into `written`, in the container that
  // `destination`'s name asks for; a failure leaves no file at `written`.
  [[nodiscard]] virtual Result<void> remux(const QString &source, const QString &destination,
                                           const QString &written) const = 0;

protected:
  ~MediaBackend() = default;
};

// The module's entry point gives its one back end, which lives as long as the process.
using MediaBackendEntry = const MediaBackend *(*)();
inline constexpr char kMediaBackendEntry[] = "glimmora_media_backend";
inline constexpr char kMediaModuleName[] = "libglimmora_media_libav.so";

// Sped-up sound needs FFmpeg's filters, whose libraries (a few dozen more:
// speech synthesis, Vulkan, linear algebra) come from a module of their own at
// the first edit played faster, not with every movie read or written.
using TempoEngineEntry = Result<std::unique_ptr<TempoEngine>> (*)(double tempo);
inline constexpr char kTempoEngineEntry[] = "glimmora_create_tempo_engine";
inline constexpr char kTempoModuleName[] = "libglimmora_media_tempo.so";

// A tempo changer for `tempo` (1 ... 8) from the tempo module, which is
// loaded at the first call; a failure names the module when it cannot be loaded.
[[nodiscard]] Result<std::unique_ptr<TempoEngine>> createTempoEngine(double tempo);

// The back end of the media module, loaded at the first call and kept; a
// failure names the module that could not be loaded.
[[nodiscard]] Result<const MediaBackend *> mediaBackend();
// The back end of the module file `moduleName`, loaded now.
[[nodiscard]] Result<const MediaBackend *> loadMediaBackend(const char *moduleName);
