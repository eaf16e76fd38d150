#include "AppStudioExport.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/HandedOverRun.h"
#include "platform/UserDefaults.h"
#include "shelf/widgets/CaptureShelfRecordings.h"
#include "studio/export/DesktopExportNotifier.h"
#include "studio/export/ExportFolderVideoFileActions.h"
#include "studio/export/LauncherExportProgress.h"
#include "studio/export/RecordingDeliverable.h"
#include "studio/export/StudioAudioFileExporter.h"
#include "studio/export/StudioMovieExporter.h"
#include "studio/export/StudioExportServices.h"

#include <QDateTime>
#include <QThreadPool>

namespace {

// The shelf's recordings as the Studio delivers them: a project's fresh final
// video, rendered first when its edits ask for it, and saved as the Studio saves.
class StudioShelfRecordings final : public CaptureShelfRecordings {
public:
  StudioShelfRecordings(RecordingDeliverable &deliverable, ExportFolderVideoFileActions &videoFiles)
      : CaptureShelfRecordings(UserDefaults::standard()), m_deliverable(deliverable), m_videoFiles(videoFiles) {}

  [[nodiscard]] bool recordingNeedsRender(const QUrl &movie) const override { return m_deliverable.needsRender(movie); }
  [[nodiscard]] QFuture<Result<QUrl>> resolveRecording(const QUrl &movie) override { return m_deliverable.resolve(movie); }
  Result<void> saveMovie(const QUrl &movie, const QUrl &destination) const override {
    return ExportFolderVideoFileActions::save(movie, destination);
  }
  // The Studio's saves run on its own copying pool.
  [[nodiscard]] QFuture<Result<QUrl>> saveMovieToDefaultLocation(const QUrl &movie, HandedOverPool &) override {
    return m_videoFiles.saveToDefaultLocation(movie, std::nullopt);
  }

private:
  RecordingDeliverable &m_deliverable;
  ExportFolderVideoFileActions &m_videoFiles;
};

}  // namespace

struct AppStudioExport::Parts {
  explicit Parts(const EditDocumentNormalizer &documents) : deliverable{exporter, dockProgress, documents} {}
  // Declared in the order they are needed: the render and the Studio windows
  // use the exporters, and go before them.
  StudioMovieExporter exporter;
  StudioAudioFileExporter audioExporter;
  LauncherExportProgress dockProgress;
  DesktopExportNotifier notifier;
  ExportFolderVideoFileActions videoFiles{UserDefaults::standard()};
  StudioExportServices services{exporter, videoFiles, notifier, dockProgress, UserDefaults::standard()};
  RecordingDeliverable deliverable;
  StudioShelfRecordings shelfRecordings{deliverable, videoFiles};
};

AppStudioExport::AppStudioExport(const EditDocumentNormalizer &documents, QThreadPool &jobs)
    : m_parts(std::make_unique<Parts>(documents)) {
  // What a run killed while saving left in the export folder goes at launch,
  // on the launch's jobs pool: the copying pool starts no thread until a save.
  jobs.start([folder = GlimmoraPreferences::exportDirectory(UserDefaults::standard()),
              startedAt = QDateTime::currentDateTimeUtc()] {
    (void)ExportFolderVideoFileActions::sweepInterruptedSaves(folder, startedAt);
  });
}
AppStudioExport::~AppStudioExport() = default;

const StudioExportServices &AppStudioExport::services() const { return m_parts->services; }
RecordingStudioExporter &AppStudioExport::exporter() const { return m_parts->exporter; }
RecordingAudioExporter &AppStudioExport::audioExporter() const { return m_parts->audioExporter; }
RecordingDeliverable &AppStudioExport::deliverable() const { return m_parts->deliverable; }
double AppStudioExport::runningExportProgress() const { return m_parts->dockProgress.shownProgress().value_or(0); }

ShelfRecordings &AppStudioExport::shelfRecordings() const { return m_parts->shelfRecordings; }
