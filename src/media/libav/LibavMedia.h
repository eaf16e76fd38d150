#pragma once

#include "media/MediaBackend.h"

// The FFmpeg implementations behind MediaBackend, built into the media module
// only (see LibavMediaBackend.cpp); the tempo changer is a module of its own
// (LibavTempoFilter.cpp).

class LibavMovieReader final : public MovieReaderEngine {
public:
  using Options = MovieReader::Options;
  using Sample = MovieReader::Sample;
  using Streams = MovieReader::Streams;

  [[nodiscard]] static Result<std::unique_ptr<MovieReaderEngine>> open(const QString &path, const Options &options);
  ~LibavMovieReader() override;

  [[nodiscard]] bool hasVideo() const override;
  [[nodiscard]] bool hasAudio() const override;
  [[nodiscard]] QSize frameSize() const override;
  [[nodiscard]] int rotationDegrees() const override;
  [[nodiscard]] MovieMicros duration() const override;
  [[nodiscard]] double frameRate() const override;
  [[nodiscard]] int audioSampleRate() const override;
  [[nodiscard]] std::optional<Sample> next() override;
  Result<void> seek(MovieMicros time) override;
  void skipTo(MovieMicros time) override;
  [[nodiscard]] QString lastError() const override;

private:
  struct Private;
  explicit LibavMovieReader(std::unique_ptr<Private> d);
  std::unique_ptr<Private> d;
};

class LibavMovieWriter final : public MovieWriterEngine {
public:
  using Micros = MovieWriter::Micros;
  using Statistics = MovieWriter::Statistics;

  [[nodiscard]] static Result<std::unique_ptr<MovieWriterEngine>> create(const MovieWriterSettings &settings);
  ~LibavMovieWriter() override;

  void setFailureHandler(std::function<void(const Failure &)> handler) override;
  bool appendVideo(const QImage &frame, Micros time) override;
  bool appendAudio(int track, const float *samples, int frameCount, Micros time) override;
  bool waitForVideoRoom(std::chrono::milliseconds timeout) override;
  bool waitForAudioRoom(int frameCount, std::chrono::milliseconds timeout) override;
  [[nodiscard]] Result<void> finish() override;
  void cancel() override;
  [[nodiscard]] Statistics statistics() const override;
  [[nodiscard]] const MovieWriterSettings &settings() const override;

private:
  LibavMovieWriter();
  struct Private;
  std::unique_ptr<Private> d;
};

[[nodiscard]] std::optional<MovieProbe> probeWithLibav(const QString &path);
[[nodiscard]] Result<void> remuxWithLibav(const QString &source, const QString &destination, const QString &written);
