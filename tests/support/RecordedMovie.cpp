#include "RecordedMovie.h"

#include "recording/ScreenRecordingWriter.h"
#include "support/MovieSetUp.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>

namespace recordedmovie {

namespace {

// Stamps as the stream and the sound server give them: seconds on the
// monotonic clock, far from zero.
constexpr double kUptimeBase = 5000;
constexpr int kSampleRate = 48000;
// PulseAudio hands the recorder ten milliseconds at a time.
constexpr int kBufferFrames = 480;

bool inAny(const std::vector<Span> &spans, double time) {
  return std::any_of(spans.begin(), spans.end(), [time](const Span &span) { return span.contains(time); });
}

bool flashing(const Recipe &recipe, double time) {
  return std::any_of(recipe.flashes.begin(), recipe.flashes.end(),
                     [time](double flash) { return time >= flash && time < flash + kFlashSeconds; });
}

// Frame times as the stream sends them: each while moving at the moving rate,
// while still at the still rate; a change of picture (a flash starting or
// ending, the screen starting to move) sends a frame at once. Times are whole
// microseconds, as the writer keeps them.
QList<double> frameTimes(const Recipe &recipe) {
  std::vector<double> changes;
  for (double flash : recipe.flashes) {
    changes.push_back(flash);
    changes.push_back(flash + kFlashSeconds);
  }
  for (const Span &span : recipe.moving) changes.push_back(span.start);
  const auto whole = [](double seconds) { return std::round(seconds * 1e6) / 1e6; };
  QList<double> times;
  // Frames come at a steady rate from the last change on, as a clock stamps them.
  double anchor = 0;
  int steps = 0;
  double time = 0;
  while (time < recipe.seconds) {
    times.append(time);
    const bool moving = inAny(recipe.moving, time);
    const double rate = moving ? recipe.movingRate : recipe.stillRate;
    const double jitter = moving ? recipe.movingJitter * ((steps + 1) % 2 ? -1 : 1) : 0;
    double next = whole(anchor + (steps + 1 + jitter) / rate);
    ++steps;
    for (double change : changes)
      if (whole(change) > time && whole(change) < next) {
        next = whole(change);
        anchor = next;
        steps = 0;
      }
    // A change of rate starts a new cadence too.
    if (steps > 0 && (inAny(recipe.moving, next) ? recipe.movingRate : recipe.stillRate) != rate) {
      anchor = next;
      steps = 0;
    }
    time = next;
  }
  return times;
}

float toneSample(const Recipe &recipe, double hz, double time) {
  for (double flash : recipe.flashes)
    if (time >= flash && time < flash + kFlashSeconds)
      return kToneLevel * float(std::sin(2 * M_PI * hz * (time - flash)));
  return 0;
}

// Writes sound buffers of one source up to movie time `until`.
struct SoundSource {
  ScreenRecordingAudioKind kind;
  int channels;
  double hz;
  const std::vector<Span> *gaps;
  qint64 nextFrame = 0;

  void writeUntil(ScreenRecordingWriter &writer, const Recipe &recipe, double until) {
    std::vector<float> buffer(std::size_t(kBufferFrames) * std::size_t(channels));
    while (double(nextFrame) / kSampleRate < until && double(nextFrame) / kSampleRate < recipe.seconds) {
      const double time = double(nextFrame) / kSampleRate;
      if (!inAny(*gaps, time)) {
        for (int i = 0; i < kBufferFrames; ++i) {
          const float sample = toneSample(recipe, hz, double(nextFrame + i) / kSampleRate);
          for (int c = 0; c < channels; ++c) buffer[std::size_t(i * channels + c)] = sample;
        }
        writer.writeAudioSample(buffer.data(), kBufferFrames, channels, kUptimeBase + time, kind);
      }
      nextFrame += kBufferFrames;
    }
  }
};

}  // namespace

int Recorded::frameShownAt(double time) const {
  const auto after = std::upper_bound(frameTimes.begin(), frameTimes.end(), time);
  return int(std::max<qsizetype>(0, (after - frameTimes.begin()) - 1));
}

QColor backgroundAt(const Recipe &recipe, double time) {
  if (flashing(recipe, time)) return kFlashColour;
  static const QColor colours[] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 80, 220), QColor(230, 200, 40)};
  return colours[int(std::max(0.0, time)) % 4];
}

QImage framePicture(const Recipe &recipe, int index, double time) {
  QImage picture(recipe.size, QImage::Format_RGB32);
  picture.fill(backgroundAt(recipe, time));
  if (recipe.size.width() < kBarcodeBits) return picture;
  QPainter painter(&picture);
  const double cell = double(recipe.size.width()) / kBarcodeBits;
  const double height = std::max(1.0, std::min(24.0, recipe.size.height() / 4.0));
  for (int bit = 0; bit < kBarcodeBits; ++bit)
    painter.fillRect(QRectF(bit * cell, recipe.size.height() - height, cell, height),
                     (index >> bit) & 1 ? Qt::white : Qt::black);
  return picture;
}

int frameIndex(const QImage &picture) {
  if (picture.width() < kBarcodeBits) return -1;
  const double cell = double(picture.width()) / kBarcodeBits;
  const double height = std::max(1.0, std::min(24.0, picture.height() / 4.0));
  const int y = int(picture.height() - height / 2);
  int index = 0;
  for (int bit = 0; bit < kBarcodeBits; ++bit)
    if (qGray(picture.pixel(int(bit * cell + cell / 2), y)) > 128) index |= 1 << bit;
  return index;
}

Result<Recorded> record(const QString &path, const Recipe &recipe) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ScreenRecordingWriter writer;
  writer.videoQueueCapacity = 4;
  if (auto made = testsupport::setUpNow(writer, path, recipe.size.width(), recipe.size.height(), recipe.systemAudio,
                                        recipe.microphone);
      !made)
    return made.error();
  Recorded recorded;
  recorded.path = path;
  recorded.frameTimes = frameTimes(recipe);
  SoundSource system{ScreenRecordingAudioKind::system, 2, recipe.systemToneHz, &recipe.systemGaps};
  SoundSource microphone{ScreenRecordingAudioKind::microphone, 1, recipe.microphoneToneHz, &recipe.microphoneGaps};
  for (int index = 0; index < recorded.frameTimes.size(); ++index) {
    const double time = recorded.frameTimes[index];
    ScreenStreamFrame frame;
    frame.image = framePicture(recipe, index, time);
    frame.uptime = kUptimeBase + time;
    frame.screenRect = QRectF(QPointF(0, 0), QSizeF(recipe.size));
    frame.contentRect = frame.screenRect;
    // The encoder keeps up with a real screen, not with this loop: wait for room.
    int tries = 0;
    while (!writer.writeVideoFrame(frame)) {
      if (++tries > 10000) return Failure(QStringLiteral("The writer took no frame at %1 s").arg(time));
      QThread::usleep(500);
    }
    // Sound arrives beside the pictures, a little behind them.
    const double until = index + 1 < recorded.frameTimes.size() ? recorded.frameTimes[index + 1] : recipe.seconds;
    if (recipe.systemAudio) system.writeUntil(writer, recipe, until);
    if (recipe.microphone) microphone.writeUntil(writer, recipe, until);
  }
  std::optional<ScreenRecordingWriterResult> result;
  QObject context;
  writer.finishWriting(&context, [&](const ScreenRecordingWriterResult &finished) { result = finished; });
  if (!testsupport::waitUntil([&] { return result.has_value(); }, 60000))
    return Failure(QStringLiteral("The recording of %1 did not finish").arg(path));
  if (result->error) return *result->error;
  return recorded;
}

namespace {

// Every field of the recipe: two recipes of one name made in one run must not
// share a movie.
QByteArray recipeKey(const Recipe &recipe) {
  static_assert(sizeof(Recipe) == 160, "a new field of Recipe belongs in its key");
  QByteArray key;
  const auto add = [&key](double value) { key += QByteArray::number(value, 'g', 17) + ' '; };
  const auto addSpans = [&](const std::vector<Span> &spans) {
    key += "[ ";
    for (const Span &span : spans) add(span.start), add(span.end);
    key += "] ";
  };
  add(recipe.size.width()), add(recipe.size.height()), add(recipe.seconds);
  addSpans(recipe.moving);
  add(recipe.movingRate), add(recipe.movingJitter), add(recipe.stillRate);
  add(recipe.systemAudio), add(recipe.microphone);
  key += "[ ";
  for (double flash : recipe.flashes) add(flash);
  key += "] ";
  add(recipe.systemToneHz), add(recipe.microphoneToneHz);
  addSpans(recipe.systemGaps);
  addSpans(recipe.microphoneGaps);
  return QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
}

// With GLIMMORA_TEST_SHARED_MOVIES naming a folder of the test run's own,
// each movie is recorded by the first test process that asks for it and
// copied by the others: hundreds of processes record the same movies. The
// copy keeps the movie the test's own, beside its other files.
Result<Recorded> recordOncePerRun(const QString &path, const QString &name, const Recipe &recipe) {
  const QString runFolder = qEnvironmentVariable("GLIMMORA_TEST_SHARED_MOVIES");
  if (runFolder.isEmpty()) return record(path, recipe);
  const QString made = QDir(runFolder).filePath(QString::fromLatin1(recipeKey(recipe)) + QLatin1Char('-') + name);
  if (!QFileInfo::exists(made)) {
    // Written aside and moved in whole, so that no process copies half a movie;
    // two processes making it at once each move in a whole one.
    const QString aside = QDir(runFolder).filePath(QStringLiteral("making-%1-").arg(QCoreApplication::applicationPid()) + name);
    auto recorded = record(aside, recipe);
    if (!recorded) return recorded;
    if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(made).constData()) != 0)
      return Failure(QStringLiteral("The recording of %1 could not be kept for the run").arg(name));
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  if (!QFile::copy(made, path)) return Failure(QStringLiteral("The run's recording of %1 could not be copied").arg(name));
  Recorded recorded;
  recorded.path = path;
  recorded.frameTimes = frameTimes(recipe);
  return recorded;
}

}  // namespace

const Recorded &shared(const QString &name, const Recipe &recipe) {
  static std::map<QString, Recorded> made;
  if (const auto found = made.find(name); found != made.end()) return found->second;
  const QString path = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("recorded/") + name);
  auto recorded = recordOncePerRun(path, name, recipe);
  Recorded kept = recorded ? *recorded : Recorded{};
  return made.emplace(name, std::move(kept)).first->second;
}

double toneOnset(const std::vector<float> &samples, int channels, int sampleRate, double start, double hz, double from) {
  const int window = sampleRate / 200;
  const int step = sampleRate / 1000;
  const qint64 frames = qint64(samples.size()) / std::max(1, channels);
  const qint64 first = std::max<qint64>(0, qint64(std::floor((from - start) * sampleRate)));
  const double omega = 2 * M_PI * hz / sampleRate;
  for (qint64 at = first; at + window <= frames; at += step) {
    std::complex<double> sum;
    for (int i = 0; i < window; ++i) {
      double value = 0;
      for (int c = 0; c < channels; ++c) value += samples[std::size_t((at + i) * channels + c)];
      sum += value / channels * std::polar(1.0, -omega * i);
    }
    // A sine of amplitude A sums to A · window / 2 at its own frequency: the
    // level is reached once a quarter of the window holds the tone.
    if (2 * std::abs(sum) / window >= kToneLevel / 4) return start + (double(at) + 0.75 * window) / sampleRate;
  }
  return -1;
}

}  // namespace recordedmovie
