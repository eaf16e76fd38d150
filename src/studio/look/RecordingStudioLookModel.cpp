#include "RecordingStudioLookModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The first 128 bits of the file's SHA-256 in upper-case hexadecimal; empty when it cannot be read.
QString contentDigest(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return QString::fromLatin1(hash.result().left(16).toHex().toUpper());
}

}  // namespace

RecordingStudioLookModel::RecordingStudioLookModel(QObject *parent) : QObject(parent) {}

RecordingStudioStyle RecordingStudioLookModel::keepingWallpaper(const RecordingStudioStyle &style) {
  auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.background.fill);
  if (!wallpaper || m_wallpaperFolder.isEmpty() || !wallpaper->url.isLocalFile()) return style;
  const QFileInfo source(wallpaper->url.toLocalFile());
  const QDir folder(m_wallpaperFolder);
  if (!source.isFile() || QDir::cleanPath(source.absolutePath()) == QDir::cleanPath(folder.absolutePath()))
    return style;
  QString copy = m_wallpaperCopies.value(source.absoluteFilePath());
  if (copy.isEmpty() || !QFileInfo::exists(copy)) {
    // Named after its content, so that a project opened again (or picking the
    // same picture anew) finds the copy it already holds.
    const QString digest = contentDigest(source.absoluteFilePath());
    if (digest.isEmpty()) return style;
    const QString suffix = source.suffix().toLower();
    copy = folder.filePath(QStringLiteral("wallpaper-") + digest + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    // QFile::copy writes a temporary file beside the target and renames it, so no half copy is left.
    if (!QFileInfo(copy).isFile() &&
        (!QDir().mkpath(folder.absolutePath()) || !QFile::copy(source.absoluteFilePath(), copy)))
      return style;
    m_wallpaperCopies.insert(source.absoluteFilePath(), copy);
  }
  RecordingStudioStyle kept = style;
  kept.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(copy)});
  return kept;
}

RecordingStudioStyle RecordingStudioLookModel::pickedStyle() const {
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&m_style.background.fill);
  if (!wallpaper) return m_style;
  const QString picked = m_wallpaperCopies.key(wallpaper->url.toLocalFile());
  if (picked.isEmpty() || !QFileInfo::exists(picked)) return m_style;
  RecordingStudioStyle style = m_style;
  style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(picked)});
  return style;
}

void RecordingStudioLookModel::setStyle(const RecordingStudioStyle &picked) {
  const RecordingStudioStyle previous = m_style;
  const RecordingStudioStyle style = keepingWallpaper(picked);
  m_style = style;
  if (!(style == previous)) {
    // The next recording starts from the picked file, not from this project's copy.
    if (m_isLoaded && !(style.background == previous.background)) RecordingStudioDefaults::setBackground(picked.background);
    Q_EMIT styleChanged(previous);
  }
  Q_EMIT styleAssigned(previous);
}

void RecordingStudioLookModel::setAppliedStylePresetID(const std::optional<QUuid> &id) {
  if (id == m_appliedStylePresetID) return;
  m_appliedStylePresetID = id;
  Q_EMIT appliedStylePresetIDChanged();
}

void RecordingStudioLookModel::setBasePreviewCanvasSize(QSizeF size) {
  if (size == m_basePreviewCanvasSize) return;
  m_basePreviewCanvasSize = size;
  Q_EMIT basePreviewCanvasSizeChanged();
}

double RecordingStudioLookModel::sourceVideoAspect() const {
  if (!(m_sourceVideoSize.height() > 0)) return 1;
  return m_sourceVideoSize.width() / m_sourceVideoSize.height();
}

void RecordingStudioLookModel::setRecording(const QUrl &screenURL, QSizeF sourceVideoSize, bool hasCameraVideo) {
  m_screenURL = screenURL;
  m_sourceVideoSize = sourceVideoSize;
  m_hasCameraVideo = hasCameraVideo;
  Q_EMIT recordingChanged();
}
