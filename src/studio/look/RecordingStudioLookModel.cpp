#include "RecordingStudioLookModel.h"

RecordingStudioLookModel::RecordingStudioLookModel(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults) {}

void RecordingStudioLookModel::setStyle(const RecordingStudioStyle &style) {
  const RecordingStudioStyle previous = m_style;
  m_style = style;
  if (!(style == previous)) {
    if (m_isLoaded && !(style.background == previous.background))
      RecordingStudioDefaults::setBackground(m_defaults, style.background);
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
