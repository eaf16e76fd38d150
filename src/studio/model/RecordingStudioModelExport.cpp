// The video export run.
#include "RecordingStudioModel.h"

#include "desktop/GlimmoraPreferences.h"
#include "studio/export/DockExportProgressCoordinator.h"
#include "studio/export/RecordingExportNotifier.h"
#include "studio/export/VideoFileActions.h"
#include "studio/look/RecordingStudioMotionTimelineBuild.h"
#include "studio/model/StudioFutureResults.h"
#include "studio/model/StudioProjectHousekeeping.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>

namespace {

Failure movieCancelled() { return RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::cancelled); }

}  // namespace

void RecordingStudioModel::setExportSettings(const VideoCompressionSettings &settings) {
  assign(m_exportSettings, settings, &RecordingStudioModel::exportSettingsChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setExportState(const RecordingStudioExportState &state) {
  assign(m_exportState, state, &RecordingStudioModel::exportStateChanged);
  updateCameraMatteCache();
}

QString RecordingStudioModel::exportSuggestedFileName() const {
  const QString extension = m_exportSettings.container == VideoExportContainer::mp4 ? QStringLiteral("mp4") : QStringLiteral("mov");
  if (m_session) return QFileInfo(m_session->path()).completeBaseName() + QLatin1Char('.') + extension;
  return QFileInfo(screenURL().toLocalFile()).completeBaseName() + QLatin1Char('.') + extension;
}

std::optional<QUrl> RecordingStudioModel::freshDeliverableURL() const {
  if (qgetenv("GLIMMORA_EXPORT_BYPASS_CACHE") == "1") return std::nullopt;
  if (!m_session) return std::nullopt;
  return m_session->freshFinalURL(currentDocument().toJson());
}

RecordingStudioExporter::Configuration RecordingStudioModel::makeExportConfiguration() {
  return makePendingExportConfiguration().finished();
}

RecordingStudioExporter::Configuration RecordingStudioModel::PendingExportConfiguration::finished() && {
  if (motion) configuration.motionTimeline = motion->timeline();
  return std::move(configuration);
}

RecordingStudioModel::PendingExportConfiguration RecordingStudioModel::makePendingExportConfiguration() {
  PendingExportConfiguration pending;
  RecordingStudioExporter::Configuration &configuration = pending.configuration;
  const RecordingStudioStyle &look = style();
  configuration.screenURL = screenURL();
  if (m_hasCameraVideo && look.camera.isVisible && m_cameraLayoutTimeline.usesCamera() && m_session)
    configuration.cameraURL = m_session->cameraURL();
  configuration.cameraOffset = m_cameraOffset;
  configuration.cameraAspect = m_cameraVideoAspect;
  configuration.style = look;
  configuration.cameraLayoutTimeline = m_cameraLayoutTimeline;
  configuration.viewportTimeline = m_zoomEnabled ? m_viewportTimeline : ViewportTimeline::identity();
  if (!look.hidesCursor && m_manifest && m_manifest->pointerSynthesized.value_or(false))
    configuration.pointerTimeline = m_pointerTimeline;
  configuration.showsPressEffects = canShowPressEffects() && m_showsClickEffects;
  if (m_showsKeystrokes && !m_keystrokeTimeline.events().empty()) configuration.keystrokeTimeline = m_keystrokeTimeline;
  configuration.keystrokePlacement = m_keystrokePlacement;
  if (m_showsSpeedBadge && !m_speedBadgeTimeline.spans().empty()) configuration.speedBadgeTimeline = m_speedBadgeTimeline;
  configuration.speedBadgePlacement = m_speedBadgePlacement;
  const bool showsCues = m_showsSubtitles && !m_subtitleTimeline.cues().empty();
  if (showsCues) configuration.subtitleTimeline = m_subtitleTimeline;
  configuration.subtitleStyle = m_subtitleStyle;
  if (showsCues && !m_transcriptWords.empty()) configuration.karaokeTimeline = m_karaokeTimeline;
  configuration.canvasSize = basePreviewCanvasSize();
  configuration.videoCropRect = m_videoCropRect;
  configuration.clipTimeline = m_clipTimeline;
  configuration.exportSettings = m_exportSettings;
  if (m_replacementAudio) configuration.audioReplacementURL = m_replacementAudio->url;
  configuration.audioVolume = m_audioVolume;
  configuration.reframe = makeReframeTrack();
  if ((m_exportAspect == ExportAspectPreset::original || m_exportAspectMode == ExportAspectContentMode::fit) &&
      m_videoSize.height() > 0)
    configuration.fitContentAspect = m_videoSize.width() / m_videoSize.height();
  configuration.usesUniformPadding = m_exportAspect == ExportAspectPreset::original;
  pending.motion = motionBuild(configuration.reframe).build;
  configuration.textOverlays = m_textOverlays;
  configuration.redactions = m_redactions;
  configuration.imageOverlays = m_imageOverlays;
  configuration.audioClips = m_audioClips;
  if (m_session) configuration.mediaDirectory = QUrl::fromLocalFile(mediaFolder());
  return pending;
}

void RecordingStudioModel::exportWith(const VideoCompressionSettings &settings) {
  if (!(settings == m_exportSettings)) setExportSettings(settings);
  exportMovie();
}

void RecordingStudioModel::exportMovie() {
  if (m_exportState.isExporting() || !m_isLoaded) return;
  pause();
  const QUrl sessionURL = m_sessionURL;
  const auto reusable = freshDeliverableURL();
  const QString name = exportSuggestedFileName();
  // The run outlives the model when the window closes: it keeps what it needs of the services.
  const RecordingStudioServices services = m_services;
  const bool reveals = GlimmoraPreferences::revealExportInFinder(services.defaults);
  QPointer<RecordingStudioModel> self(this);
  // Shows a saved movie to the user; the state only while the run is still the model's.
  auto announce = [self, services, sessionURL, reveals](const QUrl &saved, const StudioTask &task) {
    services.notifier.notifySuccess(saved);
    if (reveals) services.notifier.reveal(saved.toLocalFile());
    services.housekeeping.dismissShelfVideo(sessionURL);
    if (self && !task.isCancelled()) self->setExportState(RecordingStudioExportState::finished(saved));
  };

  if (reusable) {
    // Copying the up-to-date final video still takes a while: it shows as an export.
    setExportState(RecordingStudioExportState::exporting(0));
    const StudioTask task = StudioTask::make();
    m_exportTask = task;
    auto *saving = new QFutureWatcher<Result<QUrl>>(QCoreApplication::instance());
    QObject::connect(saving, &QFutureWatcherBase::finished, QCoreApplication::instance(), [self, saving, task, announce] {
      saving->deleteLater();
      const Result<QUrl> saved = finishedResult(saving->future(), movieCancelled());
      if (task.isCancelled()) {
        // A cancelled copy leaves nothing behind in the export folder.
        if (saved) QFile::remove(saved->toLocalFile());
        return;
      }
      if (!saved) {
        if (self) self->setExportState(RecordingStudioExportState::failed(saved.errorMessage()));
        return;
      }
      announce(*saved, task);
    });
    saving->setFuture(services.videoFiles.saveToDefaultLocation(*reusable, name));
    return;
  }

  setExportState(RecordingStudioExportState::exporting(0));
  const RecordingStudioExporter::Configuration configuration = makeExportConfiguration();
  const QUuid job = services.dockProgress.beginTask();
  auto cancel = std::make_shared<RecordingStudioExporter::CancelFlag>();
  const StudioTask task = StudioTask::make([cancel] { cancel->cancel(); });
  m_exportTask = task;
  auto progress = [self, services, job](double value) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, services, job, value] {
          services.dockProgress.update(job, value);
          if (self && self->m_exportState.isExporting())
            self->setExportState(RecordingStudioExportState::exporting(value));
        },
        Qt::QueuedConnection);
  };
  auto *rendering = new QFutureWatcher<Result<QUrl>>(QCoreApplication::instance());
  QObject::connect(rendering, &QFutureWatcherBase::finished, QCoreApplication::instance(),
                   [self, rendering, services, job, name, task, announce] {
    rendering->deleteLater();
    const Result<QUrl> rendered = finishedResult(rendering->future(), movieCancelled());
    if (!rendered || task.isCancelled()) {
      // A render that finished just as it was cancelled is not kept either.
      if (rendered) QFile::remove(rendered->toLocalFile());
      services.dockProgress.endTask(job);
      if (!self) return;
      if (task.isCancelled() || RecordingStudioExporter::isCancellation(rendered.error()))
        self->setExportState(self->m_exportState.isExporting() ? RecordingStudioExportState::idle() : self->m_exportState);
      else
        self->setExportState(RecordingStudioExportState::failed(rendered.errorMessage()));
      return;
    }
    const QUrl temporary = *rendered;
    auto *saving = new QFutureWatcher<Result<QUrl>>(QCoreApplication::instance());
    QObject::connect(saving, &QFutureWatcherBase::finished, QCoreApplication::instance(),
                     [self, saving, services, job, temporary, task, announce] {
                       saving->deleteLater();
                       const Result<QUrl> saved = finishedResult(saving->future(), movieCancelled());
                       // Saved or not, the render leaves the temporary folder.
                       QFile::remove(temporary.toLocalFile());
                       services.dockProgress.endTask(job);
                       if (!saved) {
                         if (self && !task.isCancelled())
                           self->setExportState(RecordingStudioExportState::failed(saved.errorMessage()));
                         return;
                       }
                       announce(*saved, task);
                     });
    saving->setFuture(services.videoFiles.saveToDefaultLocation(temporary, name));
  });
  rendering->setFuture(services.exporter.exportMovie(configuration, progress, cancel));
}

void RecordingStudioModel::cancelExport() {
  m_exportTask.cancel();
  m_exportTask = {};
  if (m_exportState.isExporting()) setExportState(RecordingStudioExportState::idle());
}
