#include "AppStudioExport.h"

#include "library/CaptureLibraryModel.h"
#include "platform/HandedOverRun.h"
#include "platform/UserDefaults.h"
#include "shelf/CaptureShelf.h"
#include "studio/export/DesktopExportNotifier.h"
#include "studio/export/ExportFolderVideoFileActions.h"
#include "studio/export/LauncherExportProgress.h"
#include "studio/export/RecordingDeliverable.h"
#include "studio/export/StudioAudioFileExporter.h"
#include "studio/export/StudioMovieExporter.h"
#include "studio/export/StudioExportServices.h"

struct AppStudioExport::Parts {
  // Declared in the order they are needed: the render and the Studio windows
  // use the exporters, and go before them.
  StudioMovieExporter exporter;
  StudioAudioFileExporter audioExporter;
  LauncherExportProgress dockProgress;
  DesktopExportNotifier notifier;
  ExportFolderVideoFileActions videoFiles{UserDefaults::standard()};
  StudioExportServices services{exporter, videoFiles, notifier, dockProgress, UserDefaults::standard()};
  RecordingDeliverable deliverable{exporter, dockProgress};
};

AppStudioExport::AppStudioExport() : m_parts(std::make_unique<Parts>()) {
  // What a run killed while saving left in the export folder goes at launch.
  m_parts->videoFiles.sweepInterruptedSaves();
}
AppStudioExport::~AppStudioExport() = default;

const StudioExportServices &AppStudioExport::services() const { return m_parts->services; }
RecordingStudioExporter &AppStudioExport::exporter() const { return m_parts->exporter; }
RecordingAudioExporter &AppStudioExport::audioExporter() const { return m_parts->audioExporter; }
RecordingDeliverable &AppStudioExport::deliverable() const { return m_parts->deliverable; }
double AppStudioExport::runningExportProgress() const { return m_parts->dockProgress.shownProgress().value_or(0); }

void AppStudioExport::install(CaptureShelf &shelf, CaptureLibraryModel &library) {
  RecordingDeliverable *deliverable = &m_parts->deliverable;
  CaptureShelfServices &recordings = shelf.services;
  recordings.recordingNeedsRender = [deliverable](const QUrl &movie) { return deliverable->needsRender(movie); };
  recordings.resolveRecording = [deliverable](const QUrl &movie) { return deliverable->resolve(movie); };
  recordings.saveMovie = [work = &shelf.work()](const QUrl &movie, const QUrl &destination) {
    return work->run([movie, destination] { return ExportFolderVideoFileActions::save(movie, destination); });
  };
  recordings.saveMovieToDefaultLocation = [videoFiles = &m_parts->videoFiles](const QUrl &movie) {
    return videoFiles->saveToDefaultLocation(movie, std::nullopt);
  };
  library.services.resolveMovie = [deliverable](const QUrl &movie, std::function<void(Result<QUrl>)> done) {
    deliverable->resolve(movie).then(deliverable, [done = std::move(done)](Result<QUrl> resolved) { done(resolved); });
  };
}
