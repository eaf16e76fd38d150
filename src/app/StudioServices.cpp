#include "StudioServices.h"

#include "app/AppCameraMatteMovies.h"
#include "app/AppStudioExport.h"

#include "capture/ScreenshotHistoryStore.h"
#include "recording/StudioProjectRegistry.h"
#include "platform/Trash.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSession.h"
#include "shelf/CaptureShelf.h"
#include "studio/export/ProbedReplacementAudioLoader.h"
#include "studio/export/StudioExportServices.h"
#include "studio/look/RecordingStudioStylePresetStore.h"
#include "studio/model/ProbingMediaInspector.h"
#include "studio/model/QtStudioScheduler.h"
#include "studio/model/RecordingTranscriber.h"
#include "studio/model/StudioFailureAlerts.h"
#include "studio/model/StudioProjectHousekeeping.h"
#include "ui/FailureAlert.h"

#include <QThreadPool>

namespace {

// The shelf, the history and the Trash, as the Studio model reaches them.
class AppStudioHousekeeping final : public StudioProjectHousekeeping {
public:
  AppStudioHousekeeping(ScreenshotHistoryStore &history, CaptureShelf &shelf) : m_history(history), m_shelf(shelf) {}
  Result<void> trashProject(const RecordingSession &session) override {
    const QString path = session.path();
    if (path.isEmpty() || path == QStringLiteral("/")) return Result<void>::failure(QStringLiteral("No project folder."));
    if (auto trashed = Trash::moveToTrash(path); !trashed) return trashed.error();
    return Result<void>::success();
  }
  void dismissShelfCards(const QUrl &folder) override { m_shelf.dismissRecordingSession(folder); }
  void dismissShelfVideo(const QUrl &url) override { m_shelf.dismissVideo(url); }
  void removeHistoryItem(const RecordingSession &session) override { m_history.deleteRecordingSession(session.directoryURL); }

private:
  ScreenshotHistoryStore &m_history;
  CaptureShelf &m_shelf;
};

class AppStudioAlerts final : public StudioFailureAlerts {
public:
  void present(const QString &message, const Failure &failure, const std::optional<QString> &detail) override {
    FailureAlert::present(message, failure, detail);
  }
};

}  // namespace

struct StudioServices::Parts {
  Parts(ScreenshotHistoryStore &history, CaptureShelf &shelf) : housekeeping(history, shelf) {}
  ProbingMediaInspector media;
  DeviceRecordingTranscriber transcriber;
  ProbedReplacementAudioLoader replacementAudio;
  AppStudioHousekeeping housekeeping;
  AppStudioAlerts alerts;
  AppCameraMatteMovies cameraMatte;
  QtStudioScheduler scheduler;
  QThreadPool loading;
  RecordingStudioStylePresetStore presets{UserDefaults::standard()};
};

StudioServices::StudioServices(AppStudioExport &exports, ScreenshotHistoryStore &history, CaptureShelf &shelf,
                               StudioProjectRegistry &studioProjects, RecordingProjectStore &projects,
                               const EditDocumentNormalizer &editDocuments,
                               const AnnotationBackgroundPickerCollaborators &background)
    : m_parts(std::make_unique<Parts>(history, shelf)) {
  Parts &p = *m_parts;
  // Two openings at once at most; an export's pool stays its own.
  p.loading.setMaxThreadCount(2);
  const StudioExportServices &around = exports.services();
  m_services = std::make_unique<RecordingStudioServices>(RecordingStudioServices{
      studioProjects, projects, editDocuments, p.presets,
      UserDefaults::standard(), p.media, p.transcriber, exports.exporter(), exports.audioExporter(), p.replacementAudio,
      around.dockProgress, around.notifier, around.videoFiles, p.housekeeping, p.alerts, p.cameraMatte, p.scheduler,
      p.loading, background.wallpapers, background.unsplash, background.wallpaperPreviews, background.colorPanel,
      EditedMoviePlayer::Options{}});
}

StudioServices::~StudioServices() = default;
