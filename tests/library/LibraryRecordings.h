#pragma once

// Recordings as our recorder leaves them, and as a disk or a crash leaves
// them damaged, for the tests of everything that reads a recording's movie.
#include "media/MovieWriter.h"
#include "recording/CaptureManifest.h"
#include "recording/ScreenRecordingWriter.h"
#include "support/MovieSetUp.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>

#include <optional>
#include <vector>

namespace librarytest {

// A screen as a recording sees one: a window with a title bar and lines of
// text on a desktop, its text changing with `step`.
inline QImage recordedScreen(QSize size, int step) {
  QImage screen(size, QImage::Format_RGB32);
  screen.fill(QColor(0x30, 0x4a, 0x6e));
  QPainter painter(&screen);
  const QRect window(size.width() / 10, size.height() / 8, size.width() * 4 / 5, size.height() * 3 / 4);
  painter.fillRect(window, QColor(0xf4, 0xf4, 0xf0));
  painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 28)), QColor(0xd8, 0xd8, 0xd4));
  painter.setPen(Qt::black);
  QFont font = painter.font();
  font.setPixelSize(18);
  painter.setFont(font);
  for (int line = 0; line < 6; ++line)
    painter.drawText(window.left() + 20, window.top() + 60 + line * 30,
                     QStringLiteral("Line %1 of the build log, step %2").arg(line + 1).arg(step));
  return screen;
}

// Writes `path` as the recorder does: frames only when the screen changes (a
// burst of ten a second, then a still screen at about one a second), system
// sound in stereo and the microphone in mono with a silent gap, both placed
// by their time stamps. Nothing but the header without frames.
inline Result<void> writeRecording(const QString &path, QSize size, double seconds, bool withFrames = true) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ScreenRecordingWriter writer;
  writer.videoQueueCapacity = 10000;  // written faster than real time: nothing may be dropped
  if (auto ready = testsupport::setUpNow(writer, path, size.width(), size.height(), true, true); !ready) return ready;
  constexpr double kStart = 1000.0;
  std::vector<double> times;
  for (double t = 0; t < std::min(1.0, seconds); t += 0.1) times.push_back(t);
  for (double t = 1.0; t <= seconds; t += 1.0) times.push_back(t);
  const std::vector<float> stereo(4800 * 2, 0.05f);
  const std::vector<float> mono(4800, 0.1f);
  std::size_t next = 0;
  // Sound in tenths of a second, the frames due by then written first.
  for (double t = 0; t < seconds; t += 0.1) {
    for (; withFrames && next < times.size() && times[next] <= t + 1e-9; ++next) {
      ScreenStreamFrame frame;
      frame.image = recordedScreen(size, int(next));
      frame.uptime = kStart + times[next];
      frame.screenRect = QRectF(QPointF(0, 0), QSizeF(size));
      frame.contentRect = frame.screenRect;
      writer.writeVideoFrame(frame);
    }
    writer.writeAudioSample(stereo.data(), 4800, 2, kStart + t, ScreenRecordingAudioKind::system);
    if (t < 1.0 || t >= 2.0) writer.writeAudioSample(mono.data(), 4800, 1, kStart + t, ScreenRecordingAudioKind::microphone);
  }
  QObject context;
  std::optional<ScreenRecordingWriterResult> result;
  writer.finishWriting(&context, [&](const ScreenRecordingWriterResult &finished) { result = finished; });
  if (!testsupport::waitUntil([&] { return result.has_value(); }, 30000))
    return Result<void>::failure(QStringLiteral("The recording of %1 never finished").arg(path));
  if (result->error) return Result<void>::failure(result->error->message);
  return Result<void>::success();
}

// A recording's final video as the Studio exports one: MPEG-4 with its index
// at the front, 30 frames a second and the mixed sound.
inline Result<void> writeFinalVideo(const QString &path, QSize size, double seconds) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  MovieWriterSettings settings;
  settings.path = path;
  settings.container = MovieWriterSettings::Container::mp4;
  settings.videoSize = size;
  settings.videoBitRate = 4'000'000;
  settings.expectedFrameRate = 30;
  settings.bFrames = 2;
  settings.videoQueueCapacity = 100000;
  settings.audioTracks = {MovieWriterSettings::AudioTrack{}};
  auto writer = MovieWriter::create(settings);
  if (!writer) return Result<void>::failure(writer.errorMessage());
  const int frames = int(seconds * 30);
  for (int i = 0; i < frames; ++i)
    (*writer)->appendVideo(recordedScreen(size, i / 30), MovieWriter::Micros(qint64(i * 1e6 / 30)));
  const std::vector<float> sound(std::size_t(48000 * seconds) * 2, 0.05f);
  (*writer)->appendAudio(0, sound.data(), int(48000 * seconds), MovieWriter::Micros(0));
  return (*writer)->finish();
}

// What can become of a movie between the recorder and the next launch.
enum class MovieDamage {
  cutInHalf,    // the disk filled or the copy stopped halfway
  cutInHeader,  // only its first bytes were written
  empty,        // zero bytes
  garbage,      // bytes that are no movie at all
};

inline bool damageMovie(const QString &path, MovieDamage damage) {
  QFile file(path);
  switch (damage) {
  case MovieDamage::cutInHalf:
    return file.resize(file.size() / 2);
  case MovieDamage::cutInHeader:
    return file.resize(std::min<qint64>(file.size(), 40));
  case MovieDamage::empty:
    return file.resize(0);
  case MovieDamage::garbage: {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray bytes(256 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char &byte : bytes) byte = char(random.bounded(256));
    return file.write(bytes) == bytes.size();
  }
  }
  return false;
}

// The manifest the recorder writes beside its movie when it stops.
inline Result<void> writeManifest(const QString &folder, QSize size, double seconds, const QDateTime &createdAt) {
  CaptureManifest manifest;
  manifest.createdAt = createdAt;
  manifest.duration = seconds;
  manifest.pixelWidth = size.width();
  manifest.pixelHeight = size.height();
  manifest.includesSystemAudio = true;
  manifest.includesMicrophone = true;
  const auto bytes = manifest.encode();
  if (!bytes) return Result<void>::failure(bytes.errorMessage());
  testsupport::writeFile(folder + QStringLiteral("/capture.json"), *bytes);
  return Result<void>::success();
}

}  // namespace librarytest
