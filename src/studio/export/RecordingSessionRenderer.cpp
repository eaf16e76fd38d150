#include "RecordingSessionRenderer.h"

#include "media/MovieProbe.h"
#include "recording/CaptureManifest.h"
#include "recording/PointerCaptureFile.h"
#include "recording/PointerStreamSanitizer.h"
#include "studio/export/RecordingExportConfiguration.h"
#include "studio/export/StudioFinalVideo.h"
#include "studio/lanes/StudioMediaFiles.h"
#include "studio/render/StudioCameraMatteMovie.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace RecordingSessionRenderer {

namespace {

const QString kMediaFolder = QStringLiteral("media");
// The camera's person mattes, when they were made; the export reads them beside the camera movie.
const QString kCameraMatteMovie = QString::fromLatin1(render::StudioCameraMatteMovie::kMatteName);

std::optional<RecordingEditDocument> currentDocument(const RecordingSession &session) {
  if (auto draft = RecordingEditDocumentFiles::read(session.filePath(RecordingSession::kDraftDocument))) return draft;
  return RecordingEditDocumentFiles::read(session.filePath(RecordingSession::kEditDocument));
}

// A file's identity for freshness: its size and its modification time; absent files count as absent.
QJsonValue fileStamp(const QString &path) {
  const QFileInfo info(path);
  if (!info.exists()) return QJsonValue();
  return QJsonObject{{QStringLiteral("size"), double(info.size())},
                     {QStringLiteral("modified"), double(info.lastModified().toMSecsSinceEpoch())}};
}

PointerCaptureFile sanitizedCapture(const RecordingSession &session, QSizeF sizeInPoints) {
  PointerCaptureFile capture =
      PointerCaptureFile::read(session.filePath(RecordingSession::kInputCapture)).value_or(PointerCaptureFile{});
  PointerSanitizeOptions options;
  options.recordingSize = sizeInPoints;
  return PointerStreamSanitizer::sanitize(capture, options).sanitizedCapture;
}

}  // namespace

QString description(RenderError error) {
  switch (error) {
    case RenderError::missingCameraTrack:
      return QCoreApplication::translate("StudioExport", "The camera recording does not contain a readable video track.");
  }
  return {};
}

std::optional<QJsonObject> Plan::documentJson() const {
  return document ? std::optional(document->toJson()) : std::nullopt;
}

Plan plan(const RecordingSession &session) {
  Plan plan;
  plan.document = currentDocument(session);
  const auto manifest = CaptureManifest::read(session.filePath(RecordingSession::kManifest));
  const bool pointerSynthesized = manifest && manifest->pointerSynthesized.value_or(false);
  plan.rendersAtAll = session.hasCamera() || pointerSynthesized || plan.document.has_value();
  QJsonObject inputs;
  for (const QString &name : {RecordingSession::kScreenMovie, RecordingSession::kCameraMovie, kCameraMatteMovie,
                              RecordingSession::kManifest, RecordingSession::kInputCapture})
    inputs.insert(name, fileStamp(session.filePath(name)));
  if (plan.document) {
    const QString media = session.filePath(kMediaFolder);
    if (const auto narration = plan.document->appliedReplacementAudioPath(session.path()))
      inputs.insert(QStringLiteral("narration"), fileStamp(*narration));
    QJsonObject mediaFiles;
    const auto addMedia = [&](const QString &name) {
      if (const auto path = StudioMediaFiles::resolve(media, name)) mediaFiles.insert(name, fileStamp(*path));
    };
    for (const auto &overlay : plan.document->imageOverlays.value_or(std::vector<RecordingImageOverlay>{})) addMedia(overlay.fileName);
    for (const auto &clip : plan.document->audioClips.value_or(std::vector<RecordingAudioClip>{})) addMedia(clip.fileName);
    if (!mediaFiles.isEmpty()) inputs.insert(kMediaFolder, mediaFiles);
    const RecordingStudioStyle style = plan.document->appliedStyle(session.path());
    if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.background.fill))
      inputs.insert(QStringLiteral("wallpaper"), fileStamp(wallpaper->url.toLocalFile()));
  }
  plan.inputs = inputs;
  return plan;
}

std::optional<QUrl> deliverableWithoutRender(const RecordingSession &session, const Plan &plan,
                                             const EditDocumentNormalizer &documents) {
  if (!plan.rendersAtAll) return session.screenURL();
  return StudioFinalVideo::freshFinalURL(session, documents, plan.documentJson(), plan.inputs);
}

Result<RecordingStudioExporter::Configuration> makeConfiguration(const RecordingSession &session,
                                                                 const std::optional<RecordingEditDocument> &document) {
  RecordingExportConfiguration::Project project;
  project.screenURL = session.screenURL();
  project.session = session;
  project.manifest = CaptureManifest::read(session.filePath(RecordingSession::kManifest));
  const std::optional<CaptureManifest> &manifest = project.manifest;

  const auto screen = MovieProbe::probe(session.filePath(RecordingSession::kScreenMovie));
  project.sourceDuration = screen ? screen->durationSeconds.value_or(0) : 0;
  if (!std::isfinite(project.sourceDuration) || !(project.sourceDuration > 0))
    return RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::noVideoTrack);

  project.hasCamera = session.hasCamera();
  if (project.hasCamera) {
    const auto camera = MovieProbe::probe(session.filePath(RecordingSession::kCameraMovie));
    if (!camera || !camera->hasVideo()) return Failure(RenderError::missingCameraTrack, description(RenderError::missingCameraTrack));
    const QSize size = *camera->displaySize;
    if (size.width() > 0 && size.height() > 0) project.cameraAspect = double(size.width()) / size.height();
  }

  if (manifest && manifest->pixelWidth >= 1 && manifest->pixelHeight >= 1) {
    project.videoSize = QSizeF(double(manifest->pixelWidth), double(manifest->pixelHeight));
  } else {
    if (!screen->hasVideo()) return RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::noVideoTrack);
    project.videoSize = QSizeF(screen->displaySize->width(), screen->displaySize->height());
  }
  const double scale = std::max(1.0, manifest ? manifest->pixelScale : 1.0);
  const PointerCaptureFile capture =
      sanitizedCapture(session, QSizeF(project.videoSize.width() / scale, project.videoSize.height() / scale));

  return RecordingExportConfiguration::make(project, RecordingExportConfiguration::editOf(document, project, capture))
      .finished();
}

Result<QUrl> ensureDeliverable(const RecordingSession &session, const EditDocumentNormalizer &documents,
                               RecordingStudioExporter &exporter,
                               const RecordingStudioExporter::Progress &progress,
                               const std::shared_ptr<RecordingStudioExporter::CancelFlag> &cancel) {
  const Plan current = plan(session);
  if (const auto ready = deliverableWithoutRender(session, current, documents)) return *ready;
  auto configuration = makeConfiguration(session, current.document);
  if (!configuration) return configuration.error();
  const Result<QUrl> rendered = exporter.exportMovie(*configuration, progress, cancel).result();
  if (!rendered) return rendered;
  auto installed = StudioFinalVideo::installFinalVideo(session, *rendered, current.documentJson(), current.inputs);
  if (!installed) {
    QFile::remove(rendered->toLocalFile());
    return installed.error();
  }
  return installed;
}

}  // namespace RecordingSessionRenderer
