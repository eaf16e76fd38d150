#include "MovieWriter.h"

#include "media/MediaBackend.h"

struct MovieWriter::Private {
  std::unique_ptr<MovieWriterEngine> engine;
};

MovieWriter::MovieWriter() : d(std::make_unique<Private>()) {}
// The engine cancels an unfinished movie as it goes.
MovieWriter::~MovieWriter() = default;

Result<std::unique_ptr<MovieWriter>> MovieWriter::create(const MovieWriterSettings &settings) {
  const auto backend = mediaBackend();
  if (!backend) return backend.error();
  auto engine = (*backend)->createWriter(settings);
  if (!engine) return engine.error();
  std::unique_ptr<MovieWriter> writer(new MovieWriter);
  writer->d->engine = std::move(engine).value();
  return writer;
}

void MovieWriter::setFailureHandler(std::function<void(const Failure &)> handler) {
  d->engine->setFailureHandler(std::move(handler));
}

bool MovieWriter::appendVideo(const QImage &frame, Micros time) { return d->engine->appendVideo(frame, time); }

bool MovieWriter::appendAudio(int track, const float *samples, int frameCount, Micros time) {
  return d->engine->appendAudio(track, samples, frameCount, time);
}

bool MovieWriter::waitForVideoRoom(std::chrono::milliseconds timeout) { return d->engine->waitForVideoRoom(timeout); }

bool MovieWriter::waitForAudioRoom(int frameCount, std::chrono::milliseconds timeout) {
  return d->engine->waitForAudioRoom(frameCount, timeout);
}

Result<void> MovieWriter::finish() { return d->engine->finish(); }
void MovieWriter::cancel() { d->engine->cancel(); }
MovieWriter::Statistics MovieWriter::statistics() const { return d->engine->statistics(); }
const MovieWriterSettings &MovieWriter::settings() const { return d->engine->settings(); }
