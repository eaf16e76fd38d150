// The video export run.
#include "RecordingStudioModel.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/FutureContinuation.h"
#include "studio/export/DockExportProgressCoordinator.h"
#include "studio/export/RecordingExportNotifier.h"
#include "studio/export/StudioFinalVideo.h"
#include "studio/export/VideoFileActions.h"
#include "studio/look/RecordingStudioMotionTimelineBuild.h"
#include "studio/model/StudioFutureResults.h"
#include "studio/model/StudioProjectHousekeeping.h"
#include "studio/model/StudioLoadingRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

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
  const QString extension = enumName(m_exportSettings.resolvedContainer());
  if (m_session) return QFileInfo(m_session->path()).completeBaseName() + QLatin1Char('.') + extension;
  return QFileInfo(screenURL().toLocalFile()).completeBaseName() + QLatin1Char('.') + extension;
}

std::optional<QUrl> RecordingStudioModel::freshDeliverableURL() const {
  if (qgetenv("GLIMMORA_EXPORT_BYPASS_CACHE") == "1") return std::nullopt;
  if (!m_session) return std::nullopt;
  return StudioFinalVideo::freshFinalURL(*m_session, m_services.editDocuments, currentDocument().toJson());
}

RecordingStudioExporter::Configuration RecordingStudioModel::makeExportConfiguration() {
  return makePendingExportConfiguration().finished();
}

RecordingStudioModel::PendingExportConfiguration RecordingStudioModel::makePendingExportConfiguration() {
  RecordingExportConfiguration::Project project;
  project.screenURL = screenURL();
  project.session = m_session;
  project.manifest = m_manifest;
  project.sourceDuration = m_sourceDuration;
  project.videoSize = m_videoSize;
  project.hasCamera = m_hasCameraVideo;
  project.cameraAspect = m_cameraVideoAspect;

  // The timelines the edit has built already; the motion timeline is the preview's own build.
  RecordingExportConfiguration::Edit edit;
  edit.style = style();
  edit.clipTimeline = m_clipTimeline;
  edit.zoomEnabled = m_zoomEnabled;
  edit.viewportTimeline = m_viewportTimeline;
  edit.cameraLayoutTimeline = m_cameraLayoutTimeline;
  edit.pointerTimeline = m_pointerTimeline;
  edit.showsClickEffects = m_showsClickEffects;
  edit.showsKeystrokes = m_showsKeystrokes;
  edit.keystrokeTimeline = m_keystrokeTimeline;
  edit.keystrokePlacement = m_keystrokePlacement;
  edit.showsSpeedBadge = m_showsSpeedBadge;
  edit.speedBadgeTimeline = m_speedBadgeTimeline;
  edit.speedBadgePlacement = m_speedBadgePlacement;
  edit.showsSubtitles = m_showsSubtitles;
  edit.subtitleTimeline = m_subtitleTimeline;
  edit.karaokeTimeline = m_karaokeTimeline;
  edit.hasTranscriptWords = !m_transcriptWords.empty();
  edit.subtitleStyle = m_subtitleStyle;
  edit.exportAspect = m_exportAspect;
  edit.exportAspectMode = m_exportAspectMode;
  edit.videoCropRect = m_videoCropRect;
  edit.exportSettings = m_exportSettings;
  if (m_replacementAudio) edit.replacementAudioURL = m_replacementAudio->url;
  edit.audioVolume = m_audioVolume;
  edit.reframe = makeReframeTrack();
  edit.motion = motionBuild(edit.reframe).build;
  edit.textOverlays = m_textLane.items();
  edit.redactions = m_redactionLane.items();
  edit.imageOverlays = m_imageLane.items();
  edit.audioClips = m_audioLane.items();
  return RecordingExportConfiguration::make(project, std::move(edit));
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
  const RecordingEditDocument exported = currentDocument();
  // Shows a saved movie to the user; the state only while the run is still the model's.
  auto announce = [self, services, sessionURL, reveals, exported](const QUrl &saved, const StudioTask &task) {
    services.notifier.notifySuccess(saved);
    if (reveals) services.notifier.reveal(saved.toLocalFile());
    services.housekeeping.dismissShelfVideo(sessionURL);
    if (self && !task.isCancelled()) {
      self->setExportState(RecordingStudioExportState::finished(saved));
      self->saveExportedDocument(exported);
    }
  };

  if (reusable) {
    // Copying the up-to-date final video still takes a while: it shows as an export.
    setExportState(RecordingStudioExportState::exporting(0));
    const StudioTask task = StudioTask::make();
    m_exportTask = task;
    // The application, not the model, hears the copy: it outlives a closed window.
    FutureContinuation::whenReady(
        orCancellation(services.videoFiles.saveToDefaultLocation(*reusable, name), movieCancelled()),
        QCoreApplication::instance(), [self, task, announce](const Result<QUrl> &saved) {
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
    return;
  }

  setExportState(RecordingStudioExportState::exporting(0));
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
  auto render = [self, services, job, name, task, announce, progress, cancel](
                    const RecordingStudioExporter::Configuration &configuration) {
    FutureContinuation::whenReady(
        orCancellation(services.exporter.exportMovie(configuration, progress, cancel), movieCancelled()),
        QCoreApplication::instance(), [self, services, job, name, task, announce](const Result<QUrl> &rendered) {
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
      FutureContinuation::whenReady(
          orCancellation(services.videoFiles.saveToDefaultLocation(temporary, name), movieCancelled()),
          QCoreApplication::instance(), [self, services, job, temporary, task, announce](const Result<QUrl> &saved) {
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
    });
  };
  auto start = [this, services, job, task, render] {
    if (task.isCancelled()) {
      services.dockProgress.endTask(job);
      return;
    }
    PendingExportConfiguration pending = makePendingExportConfiguration();
    if (!pending.motion || pending.motion->isBuilt()) {
      render(std::move(pending).finished());
      return;
    }
    // Right after an edit its motion may still be building: the run waits for
    // it on the loading pool (taking the build a worker has started), never here.
    FutureContinuation::whenReadyTaking(
        runLoading(services.loading, [pending = std::move(pending)]() mutable { return std::move(pending).finished(); }),
        QCoreApplication::instance(), [services, job, task, render](RecordingStudioExporter::Configuration configuration) {
          if (task.isCancelled()) {
            services.dockProgress.endTask(job);
            return;
          }
          render(configuration);
        });
  };
  // A clip edit's zooms and pointer may still be building too: the configuration is made once they are in.
  if (areClipTimelinesCurrent()) start();
  else m_clipTimelineWaiters.push_back(std::move(start));
}

void RecordingStudioModel::cancelExport() {
  m_exportTask.cancel();
  m_exportTask = {};
  if (m_exportState.isExporting()) setExportState(RecordingStudioExportState::idle());
}
