#include "ShelfRecordingFiles.h"

#include "media/MovieReader.h"
#include "media/MovieRemux.h"
#include "platform/AtomicFile.h"
#include "platform/SerialImageOps.h"
#include "recording/RecordingSession.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace ShelfRecordingFiles {

QUrl deliverable(const QUrl &movie) {
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(movie.toLocalFile()).absolutePath());
  if (!RecordingSession::isSessionDirectory(folder)) return movie;
  return RecordingSession{folder}.existingFinalURL().value_or(movie);
}

Result<void> copyToClipboard(const QUrl &movie) {
  if (!QFileInfo::exists(movie.toLocalFile()))
    return Result<void>::failure(QStringLiteral("%1 does not exist").arg(movie.toLocalFile()));
  auto *data = new QMimeData;
  data->setUrls({movie});
  QGuiApplication::clipboard()->setMimeData(data);
  return Result<void>::success();
}

Result<void> save(const QUrl &movie, const QUrl &destination) {
  const QString source = movie.toLocalFile();
  const QString target = destination.toLocalFile();
  if (!QFileInfo::exists(source)) return Result<void>::failure(QStringLiteral("%1 does not exist").arg(source));
  const QString from = QFileInfo(source).suffix().toLower();
  const QString to = QFileInfo(target).suffix().toLower();
  const auto isMovieContainer = [](const QString &suffix) { return suffix == u"mov" || suffix == u"mp4"; };
  if (isMovieContainer(to) && isMovieContainer(from) && from != to) return MovieRemux::remux(source, target);
  if (!AtomicFile::copy(source, target)) return Result<void>::failure(QStringLiteral("Cannot write %1").arg(target));
  return Result<void>::success();
}

Result<QUrl> saveToFolder(const QUrl &movie, const QString &folder) {
  if (!QDir().mkpath(folder)) return Result<QUrl>::failure(QStringLiteral("Cannot create %1").arg(folder));
  const QString stem = QFileInfo(movie.toLocalFile()).completeBaseName();
  QString path = QDir(folder).filePath(stem + QStringLiteral(".mov"));
  for (int n = 1; QFileInfo::exists(path); ++n) {
    if (n > 9999) return Result<QUrl>::failure(QStringLiteral("No free name in %1").arg(folder));
    path = QDir(folder).filePath(QStringLiteral("%1 %2.mov").arg(stem).arg(n));
  }
  const Result<void> saved = save(movie, QUrl::fromLocalFile(path));
  if (!saved) return saved.error();
  return QUrl::fromLocalFile(path);
}

QImage thumbnail(const QUrl &movie, int maxPixelSize) {
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  options.maxPictureSide = std::max(1, maxPixelSize);
  auto reader = MovieReader::open(movie.toLocalFile(), options);
  if (!reader) return {};
  auto frame = reader.value()->nextVideoFrame();
  if (!frame) return {};
  const int side = std::max(1, maxPixelSize);
  if (frame->image.width() <= side && frame->image.height() <= side) return frame->image.copy();
  return SerialImageOps::smoothlyScaled(frame->image, frame->image.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo({1, 1}));
}

}  // namespace ShelfRecordingFiles
