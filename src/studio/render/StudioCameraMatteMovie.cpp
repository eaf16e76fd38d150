#include "StudioCameraMatteMovie.h"

#include "media/MovieReader.h"
#include "media/MovieWriter.h"
#include "platform/AtomicFile.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cmath>
#include <thread>

namespace render {

namespace {

constexpr qint64 kHeaderBytes = 64 * 1024;

QString besideCamera(const QString &cameraPath, const char *name) {
  return QFileInfo(cameraPath).dir().filePath(QString::fromLatin1(name));
}

// What identifies the camera movie a matte movie was made from.
std::optional<QJsonObject> cameraNote(const QString &cameraPath) {
  QFile file(cameraPath);
  const QFileInfo info(cameraPath);
  if (!info.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray head = file.read(kHeaderBytes);
  QJsonObject note;
  note.insert(QStringLiteral("size"), double(info.size()));
  note.insert(QStringLiteral("modified"), double(info.lastModified().toMSecsSinceEpoch()));
  note.insert(QStringLiteral("headerSHA256"),
              QString::fromLatin1(QCryptographicHash::hash(head, QCryptographicHash::Sha256).toHex()));
  return note;
}

QImage greyAsPicture(const QImage &grey) {
  QImage picture(grey.size(), QImage::Format_RGB32);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar *in = grey.constScanLine(y);
    auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) out[x] = qRgb(in[x], in[x], in[x]);
  }
  return picture;
}

}  // namespace

QString StudioCameraMatteMovie::matteMoviePath(const QString &cameraPath) {
  return besideCamera(cameraPath, kMatteName);
}

std::pair<int, int> StudioCameraMatteMovie::decodeSize(int width, int height) {
  const int rows = std::min(height, 384);
  const int columns = std::max(2, int(std::lround(double(width) * rows / height)) & ~1);
  return {columns, rows};
}

bool StudioCameraMatteMovie::isComplete(const QString &cameraPath) {
  const QFileInfo matte(matteMoviePath(cameraPath));
  const QFileInfo camera(cameraPath);
  if (!matte.exists() || !camera.exists() || !matte.lastModified().isValid() || !camera.lastModified().isValid())
    return false;
  if (matte.lastModified() < camera.lastModified()) return false;
  QFile noteFile(besideCamera(cameraPath, kNoteName));
  if (!noteFile.open(QIODevice::ReadOnly)) return false;
  const QJsonObject stored = QJsonDocument::fromJson(noteFile.readAll()).object();
  const auto now = cameraNote(cameraPath);
  const bool fresh = now && stored == *now;
  if (!fresh) qCDebug(lcStudioRender) << "Matte movie is stale for" << cameraPath;
  return fresh;
}

bool StudioCameraMatteMovie::generate(const QString &cameraPath, StudioCameraMatteGenerator &generator,
                                      const std::atomic<bool> &cancel) {
  return generate(cameraPath, generator, [&cancel] { return cancel.load(); });
}

bool StudioCameraMatteMovie::generate(const QString &cameraPath, StudioCameraMatteGenerator &generator,
                                      const std::function<bool()> &cancelled) {
  const QString partial = besideCamera(cameraPath, kPartialName);
  const auto note = cameraNote(cameraPath);
  const auto fail = [&partial](const char *why) {
    qCDebug(lcStudioRender) << "No matte movie:" << why;
    QFile::remove(partial);
    return false;
  };
  if (!note) return fail("the camera movie cannot be read");
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  auto opened = MovieReader::open(cameraPath, options);
  if (!opened) return fail("the camera movie cannot be opened");
  std::unique_ptr<MovieReader> reader = std::move(opened).value();
  const QSize natural = reader->frameSize();
  if (natural.width() <= 0 || natural.height() <= 0) return fail("the camera movie has no picture size");
  const auto [width, height] = decodeSize(natural.width(), natural.height() & ~1);
  const StudioRenderOps *ops = studioRenderOps();
  if (!ops) return fail("no render module");
  QFile::remove(partial);
  std::unique_ptr<MovieWriter> writer;
  while (auto frame = reader->nextVideoFrame()) {
    if (cancelled()) {
      if (writer) writer->cancel();
      return fail("cancelled");
    }
    const QImage picture = frame->image.size() == QSize(width, height) ? frame->image : ops->lanczos(frame->image, {width, height});
    const auto mask = generator.mask(picture, std::chrono::duration<double>(frame->time).count());
    if (!mask) continue;
    if (!writer) {
      MovieWriterSettings settings;
      settings.path = partial;
      settings.container = MovieWriterSettings::Container::mov;
      settings.codec = MovieWriterSettings::VideoCodec::h264;
      settings.videoSize = mask->size();
      // Near lossless: about two bits a pixel at 30 pictures a second.
      settings.videoBitRate = qint64(mask->width()) * mask->height() * 60;
      settings.expectedFrameRate = 30;
      settings.keyFrameInterval = 30;
      settings.preset = QStringLiteral("veryfast");
      settings.videoQueueCapacity = 4;
      auto created = MovieWriter::create(settings);
      if (!created) return fail("the writer cannot be made");
      writer = std::move(created).value();
    }
    while (!writer->waitForVideoRoom(std::chrono::milliseconds(20)))
      if (cancelled()) {
        writer->cancel();
        return fail("cancelled");
      }
    if (!writer->appendVideo(greyAsPicture(*mask), frame->time)) {
      writer->cancel();
      return fail("a matte frame was refused");
    }
  }
  if (!reader->lastError().isEmpty()) {
    if (writer) writer->cancel();
    return fail("reading the camera movie failed");
  }
  if (!writer) return fail("no frame gave a person");
  if (!writer->finish()) return fail("finishing the matte movie failed");
  const QString final = matteMoviePath(cameraPath);
  if (!AtomicFile::commit(partial, final)) return fail("the finished matte movie cannot be moved in place");
  if (!AtomicFile::write(besideCamera(cameraPath, kNoteName), QJsonDocument(*note).toJson(QJsonDocument::Compact))) {
    QFile::remove(final);
    return fail("the matte movie's note cannot be written");
  }
  return true;
}

}  // namespace render
