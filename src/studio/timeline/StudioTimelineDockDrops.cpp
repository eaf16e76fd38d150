// Media dropped on the lanes, and the alert for a file that cannot be added.
#include "StudioTimelineDockParts.h"

std::optional<QString> StudioTimelineDock::dropHint(StudioTrack track) {
  switch (track) {
  case StudioTrack::overlay: return timelinedock::dockText("Drop to add over the video");
  case StudioTrack::audio: return timelinedock::dockText("Drop to add under the video");
  default: return std::nullopt;
  }
}

bool StudioTimelineDock::acceptsDrops() const { return m_model.session().has_value() && m_model.isLoaded(); }

std::optional<StudioMediaDrop> StudioTimelineDock::mediaDropFor(const QMimeData *data, double viewportX) const {
  if (!data || !data->hasUrls()) return std::nullopt;
  StudioMediaDrop drop;
  const QMimeDatabase types;
  bool anyFile = false;
  for (const QUrl &url : data->urls()) {
    if (!url.isLocalFile()) continue;
    anyFile = true;
    const QString type = types.mimeTypeForFile(url.toLocalFile(), QMimeDatabase::MatchExtension).name();
    if (type.startsWith(QLatin1String("image/"))) drop.tracks.insert(StudioTrack::overlay);
    if (type.startsWith(QLatin1String("audio/"))) drop.tracks.insert(StudioTrack::audio);
  }
  if (!anyFile) return std::nullopt;
  if (drop.tracks.empty()) drop.tracks = {StudioTrack::overlay, StudioTrack::audio};
  drop.time = timeAtViewportX(viewportX);
  return drop;
}

void StudioTimelineDock::setMediaDrop(const std::optional<StudioMediaDrop> &drop) {
  if (drop == m_mediaDrop) return;
  m_mediaDrop = drop;
  m_viewport->update();
}

void StudioTimelineDock::dragEnterEvent(QDragEnterEvent *event) {
  if (acceptsDrops() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void StudioTimelineDock::dragMoveEvent(QDragMoveEvent *event) {
  const QPointF at = event->position();
  const bool overLanes = at.x() >= timelinedock::kGutterWidth && at.y() > timelinedock::kControlRowHeight;
  const auto drop = acceptsDrops() && overLanes ? mediaDropFor(event->mimeData(), at.x() - timelinedock::kGutterWidth) : std::nullopt;
  setMediaDrop(drop);
  if (drop)
    event->acceptProposedAction();
  else
    event->ignore();
}

void StudioTimelineDock::dragLeaveEvent(QDragLeaveEvent *) { setMediaDrop(std::nullopt); }

void StudioTimelineDock::dropEvent(QDropEvent *event) {
  setMediaDrop(std::nullopt);
  if (!acceptsDrops()) return;
  const double time = timeAtViewportX(event->position().x() - timelinedock::kGutterWidth);
  QList<QUrl> files;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url;
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  m_model.importMedia(files, time);
}

void StudioTimelineDock::showImportError() {
  const std::optional<QString> &error = m_model.mediaImportError();
  if (!error) {
    if (m_importAlert) m_importAlert->close();
    return;
  }
  if (!m_importAlert) {
    m_importAlert = new QMessageBox(QMessageBox::Warning, timelinedock::dockText("Some files weren't added"), *error,
                                    QMessageBox::NoButton, this);
    m_importAlert->setObjectName(QStringLiteral("StudioImportError"));
    m_importAlert->setTextFormat(Qt::PlainText);  // it names the files
    m_importAlert->addButton(QMessageBox::Ok);
    m_importAlert->setWindowModality(Qt::WindowModal);
    connect(m_importAlert, &QMessageBox::finished, this, [this] {
      m_importAlert->deleteLater();
      m_importAlert = nullptr;
      m_model.clearMediaImportError();
    });
    m_importAlert->open();
  } else {
    m_importAlert->setText(*error);
  }
}
