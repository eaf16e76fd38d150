#include "MovieReader.h"

#include "media/MediaBackend.h"

#include <QFileInfo>

struct MovieReader::Private {
  std::unique_ptr<MovieReaderEngine> engine;
};

MovieReader::MovieReader(std::unique_ptr<Private> d) : d(std::move(d)) {}
MovieReader::~MovieReader() = default;

Result<std::unique_ptr<MovieReader>> MovieReader::open(const QString &path) { return open(path, Options{}); }

Result<std::unique_ptr<MovieReader>> MovieReader::open(const QString &path, const Options &options) {
  // A pipe would hold the reader for ever; a device is no movie.
  if (!QFileInfo(path).isFile()) return Failure(QStringLiteral("%1 is not a movie file").arg(path));
  const auto backend = mediaBackend();
  if (!backend) return backend.error();
  auto engine = (*backend)->openReader(path, options);
  if (!engine) return engine.error();
  auto d = std::make_unique<Private>();
  d->engine = std::move(engine).value();
  return std::unique_ptr<MovieReader>(new MovieReader(std::move(d)));
}

bool MovieReader::hasVideo() const { return d->engine->hasVideo(); }
bool MovieReader::hasAudio() const { return d->engine->hasAudio(); }
QSize MovieReader::frameSize() const { return d->engine->frameSize(); }
int MovieReader::rotationDegrees() const { return d->engine->rotationDegrees(); }
MovieMicros MovieReader::duration() const { return d->engine->duration(); }
double MovieReader::frameRate() const { return d->engine->frameRate(); }
int MovieReader::audioSampleRate() const { return d->engine->audioSampleRate(); }
QString MovieReader::lastError() const { return d->engine->lastError(); }
std::optional<MovieReader::Sample> MovieReader::next() { return d->engine->next(); }
Result<void> MovieReader::seek(MovieMicros time) { return d->engine->seek(time); }
void MovieReader::skipTo(MovieMicros time) { d->engine->skipTo(time); }

std::optional<MovieVideoFrame> MovieReader::nextVideoFrame() {
  while (auto sample = next())
    if (auto *picture = std::get_if<MovieVideoFrame>(&*sample)) return std::move(*picture);
  return std::nullopt;
}

std::optional<MovieAudioChunk> MovieReader::nextAudioChunk() {
  while (auto sample = next())
    if (auto *chunk = std::get_if<MovieAudioChunk>(&*sample)) return std::move(*chunk);
  return std::nullopt;
}
