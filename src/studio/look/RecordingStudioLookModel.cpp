#include "RecordingStudioLookModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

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
    const QString suffix = source.suffix().toLower();
    copy = folder.filePath(QStringLiteral("wallpaper-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    // QFile::copy writes a temporary file beside the target and renames it, so no half copy is left.
    if (!QDir().mkpath(folder.absolutePath()) || !QFile::copy(source.absoluteFilePath(), copy)) return style;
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
