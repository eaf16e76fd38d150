// Media import, image overlays and the audio lane's files and peaks.
#include "RecordingStudioModel.h"

#include "platform/FutureContinuation.h"
#include "studio/lanes/StudioMediaFiles.h"
#include "studio/model/RecordingMediaInspector.h"
#include "studio/model/StudioLoadingRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

enum class ImportKind { picture, sound, other };

bool mimeFamily(const QMimeType &type, const QLatin1String &family) {
  if (type.name().startsWith(family)) return true;
  const QStringList ancestors = type.allAncestors();
  return std::any_of(ancestors.begin(), ancestors.end(), [&](const QString &name) { return name.startsWith(family); });
}

// The kind a file's extension names; a file without an extension is no kind.
ImportKind importKind(const QUrl &url) {
  if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).suffix().isEmpty()) return ImportKind::other;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile(), QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return ImportKind::other;
  if (mimeFamily(type, QLatin1String("image/"))) return ImportKind::picture;
  if (mimeFamily(type, QLatin1String("audio/"))) return ImportKind::sound;
  return ImportKind::other;
}

}  // namespace

struct RecordingStudioModel::MediaImportBatch {
  QList<QUrl> urls;
  qsizetype next = 0;
  double pictureCursor = 0;
  double soundCursor = 0;
  QStringList refused;
  QString folder;
};

void RecordingStudioModel::setMediaImportError(const std::optional<QString> &message) {
  assign(m_mediaImportError, message, &RecordingStudioModel::mediaImportErrorChanged);
}

void RecordingStudioModel::clearMediaImportError() { setMediaImportError(std::nullopt); }

void RecordingStudioModel::setOverlayImageRevision(int value) {
  assign(m_overlayImageRevision, value, &RecordingStudioModel::overlayImageRevisionChanged);
}

void RecordingStudioModel::importMedia(const QList<QUrl> &urls, double editorTime) {
  if (!m_session) return;
  auto batch = std::make_shared<MediaImportBatch>();
  batch->urls = urls;
  batch->pictureCursor = batch->soundCursor = editorTime;
  batch->folder = mediaFolder();
  setMediaImportError(std::nullopt);
  importNext(batch);
}

void RecordingStudioModel::importNext(std::shared_ptr<MediaImportBatch> batch) {
  if (m_isTornDown) return;
  if (batch->next >= batch->urls.size()) {
    if (!batch->refused.isEmpty())
      setMediaImportError(QCoreApplication::translate("Studio", "Couldn't add ") + batch->refused.join(QStringLiteral(", ")) +
                          QCoreApplication::translate("Studio", ". Images, GIFs and audio files can be added."));
    return;
  }
  const QUrl url = batch->urls.at(batch->next++);
  switch (importKind(url)) {
  case ImportKind::picture: importImage(batch, url); return;
  case ImportKind::sound: importAudio(batch, url); return;
  case ImportKind::other:
    batch->refused.append(url.fileName());
    importNext(batch);
    return;
  }
}

std::optional<QString> RecordingStudioModel::copyIntoProject(const QUrl &source, const QString &folder) {
  const QString suffix = QFileInfo(source.toLocalFile()).suffix().toLower();
  const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                       (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  if (!QDir().mkpath(folder)) return std::nullopt;
  const QString destination = QDir(folder).filePath(name);
  if (!QFile::copy(source.toLocalFile(), destination)) {
    QFile::remove(destination);
    return std::nullopt;
  }
  return name;
}

void RecordingStudioModel::importImage(std::shared_ptr<MediaImportBatch> batch, const QUrl &source) {
  struct Imported {
    std::optional<QString> name;
    std::shared_ptr<const RecordingOverlayImage> picture;
  };
  // The copy and its decoding, off the GUI thread.
  const auto store = m_overlayImages;
  auto imported = runLoading(m_services.loading, [store, source, folder = batch->folder] {
    Imported result;
    result.name = copyIntoProject(source, folder);
    if (result.name) result.picture = store->image(QDir(folder).filePath(*result.name));
    return result;
  });
  FutureContinuation::whenReady(imported, this, [this, batch, source](const Imported &result) {
    if (!result.name) {
      if (m_isTornDown) return;
      batch->refused.append(source.fileName());
      importNext(batch);
      return;
    }
    const QString name = *result.name;
    const QString path = QDir(batch->folder).filePath(name);
    const std::shared_ptr<const RecordingOverlayImage> &picture = result.picture;
    const auto range = sourceRange(batch->pictureCursor, 4, 0.1);
    if (!picture || m_isTornDown || !range) {
      QFile::remove(path);
      if (m_isTornDown) return;
      batch->refused.append(source.fileName());
      importNext(batch);
      return;
    }
    RecordingImageOverlay overlay;
    overlay.id = QUuid::createUuid();
    overlay.fileName = name;
    overlay.displayName = QFileInfo(source.toLocalFile()).completeBaseName();
    overlay.start = range->lower;
    overlay.end = range->upper;
    overlay.center = QPointF(0.5, 0.5);
    const QSizeF canvas = basePreviewCanvasSize();
    overlay.width = canvas.width() > 0 ? std::min(0.4, canvas.height() * 0.5 * picture->aspect() / canvas.width()) : 0.4;
    overlay.aspect = picture->aspect();
    overlay.rotation = 0;
    overlay.opacity = 1;
    overlay.cornerRadius = 0;
    overlay.shadow = 0;
    overlay.fadeIn = 0;
    overlay.fadeOut = 0;
    overlay.isAnimated = picture->frames().size() >= 2;
    setOverlayImageRevision(m_overlayImageRevision + 1);
    std::vector<RecordingImageOverlay> lane = m_imageLane.items();
    lane.push_back(overlay);
    applyLane(lane, QCoreApplication::translate("Studio", "Add Image"));
    selectImage(overlay.id);
    batch->pictureCursor = m_clipTimeline.editorTime(overlay.end).value_or(batch->pictureCursor + 4);
    importNext(batch);
  });
}

void RecordingStudioModel::importAudio(std::shared_ptr<MediaImportBatch> batch, const QUrl &source) {
  // A sound file may be large: copied off the GUI thread.
  auto copied = runLoading(m_services.loading, [source, folder = batch->folder] { return copyIntoProject(source, folder); });
  FutureContinuation::whenReady(copied, this, [this, batch, source](const std::optional<QString> &name) {
    if (!name || m_isTornDown) {
      if (name) QFile::remove(QDir(batch->folder).filePath(*name));
      if (m_isTornDown) return;
      batch->refused.append(source.fileName());
      importNext(batch);
      return;
    }
    measureImportedSound(batch, source, *name);
  });
}

void RecordingStudioModel::measureImportedSound(std::shared_ptr<MediaImportBatch> batch, const QUrl &source,
                                                const QString &name) {
  const QString path = QDir(batch->folder).filePath(name);
  FutureContinuation::whenReady(m_services.media.soundDuration(path), this,
                                [this, batch, source, name, path](const std::optional<double> &length) {
                                  if (!length || !std::isfinite(*length) || *length < 0.1 || m_isTornDown) {
                                    QFile::remove(path);
                                    if (m_isTornDown) return;
                                    batch->refused.append(source.fileName());
                                    importNext(batch);
                                    return;
                                  }
                                  QMap<QString, RecordingAudioFileTrack> tracks = m_audioTracksByFile;
                                  tracks.insert(name, {path, *length});
                                  assignAlways(m_audioTracksByFile, tracks, &RecordingStudioModel::audioTracksByFileChanged);
                                  loadPeaks(name, path);
                                  const double t = batch->soundCursor;
                                  const double start = t >= 0 && t <= m_duration - 0.5 ? t : 0.0;
                                  RecordingAudioClip clip;
                                  clip.id = QUuid::createUuid();
                                  clip.fileName = name;
                                  clip.displayName = QFileInfo(source.toLocalFile()).completeBaseName();
                                  clip.start = start;
                                  clip.trimStart = 0;
                                  clip.trimEnd = std::min(std::max(m_duration - start, 0.1), *length);
                                  clip.fileDuration = *length;
                                  clip.volume = 1;
                                  clip.fadeIn = 0;
                                  clip.fadeOut = 0;
                                  std::vector<RecordingAudioClip> lane = m_audioLane.items();
                                  lane.push_back(clip);
                                  applyLane(lane, QCoreApplication::translate("Studio", "Add Audio"));
                                  selectAudioClip(clip.id);
                                  batch->soundCursor = start + clip.trimEnd;
                                  importNext(batch);
                                });
}

void RecordingStudioModel::loadOverlayMedia() {
  m_mediaLoadTask.cancel();
  if (!m_session || (m_imageLane.items().empty() && m_audioLane.items().empty())) return;
  const QString folder = mediaFolder();
  QStringList pictures;
  for (const RecordingImageOverlay &overlay : m_imageLane.items())
    if (!pictures.contains(overlay.fileName)) pictures.append(overlay.fileName);
  QStringList sounds;
  for (const RecordingAudioClip &clip : m_audioLane.items())
    if (!m_audioTracksByFile.contains(clip.fileName) && !sounds.contains(clip.fileName)) sounds.append(clip.fileName);
  const StudioTask task = StudioTask::make();
  m_mediaLoadTask = task;
  const auto store = m_overlayImages;
  const auto cancelled = task.flag();
  auto decoding = runLoading(m_services.loading, [store, folder, pictures, cancelled] {
    for (const QString &name : pictures) {
      if (cancelled->load()) return;
      // A name that is not a bare file name never reaches outside the folder.
      if (const auto path = StudioMediaFiles::resolve(folder, name)) (void)store->image(*path);
    }
  });
  FutureContinuation::whenReady(decoding, this, [this, task, sounds] {
    if (task.isCancelled()) return;
    setOverlayImageRevision(m_overlayImageRevision + 1);
    loadOverlaySounds(task, sounds, false);
  });
}

void RecordingStudioModel::loadOverlaySounds(const StudioTask &task, QStringList names, bool opened) {
  if (task.isCancelled()) return;
  if (names.isEmpty()) {
    if (opened && m_isLoaded) rebuildScreenPlayerItem(PlayerFailure::ignored);
    return;
  }
  const QString name = names.takeFirst();
  const auto path = StudioMediaFiles::resolve(mediaFolder(), name);
  if (!path) {
    loadOverlaySounds(task, names, opened);
    return;
  }
  FutureContinuation::whenReady(m_services.media.soundDuration(*path), this,
                                [this, task, names, opened, name, path = *path](const std::optional<double> &length) {
                                  if (task.isCancelled()) return;
                                  bool nowOpened = opened;
                                  if (length) {
                                    QMap<QString, RecordingAudioFileTrack> tracks = m_audioTracksByFile;
                                    tracks.insert(name, {path, *length});
                                    assignAlways(m_audioTracksByFile, tracks, &RecordingStudioModel::audioTracksByFileChanged);
                                    nowOpened = true;
                                  }
                                  if (!m_audioPeaks.contains(name)) loadPeaks(name, path);
                                  loadOverlaySounds(task, names, nowOpened);
                                });
}

void RecordingStudioModel::loadPeaks(const QString &fileName, const QString &path) {
  if (m_audioPeaks.contains(fileName)) return;
  FutureContinuation::whenReady(m_services.media.audioPeaks(path), this,
                                [this, fileName](const std::vector<float> &peaks) {
                                  m_audioPeaks.insert(fileName, peaks);
                                  Q_EMIT audioPeaksChanged();
                                });
}
