#include "StudioProjectExport.h"

#include "recording/RecordingSession.h"
#include "studio/export/DockExportProgressCoordinator.h"
#include "studio/export/RecordingExportNotifier.h"
#include "studio/export/RecordingExportPreferences.h"
#include "studio/export/RecordingSessionRenderer.h"
#include "studio/export/VideoFileActions.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The project folder of a Studio URL: the folder itself, or the folder around a movie in it.
RecordingSession projectOf(const QUrl &url) {
  if (RecordingSession::isSessionDirectory(url)) return RecordingSession{url};
  return RecordingSession{QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath())};
}

}  // namespace

StudioProjectExport::StudioProjectExport(const QUrl &projectURL, const StudioExportServices &services, QObject *parent)
    : StudioExportController(parent), m_projectURL(projectURL), m_services(services) {
  const RecordingSession session = projectOf(projectURL);
  m_displayName = session.displayName();
  const auto plan = RecordingSessionRenderer::plan(session);
  std::optional<VideoCompressionSettings> stored;
  if (plan.document && plan.document->exportSettings) stored = VideoCompressionSettings::fromJson(*plan.document->exportSettings);
  m_settings = stored.value_or(RecordingExportPreferences::lastSettings(m_services.defaults));
  m_loaded = RecordingSession::isSessionDirectory(session.directoryURL);
}

StudioProjectExport::~StudioProjectExport() {
  if (m_cancel) m_cancel->cancel();
  m_pool.waitForDone();
  if (m_dockJob) m_services.dockProgress.endTask(*m_dockJob);
}

QString StudioProjectExport::suggestedFileName() const {
  const QString name = m_displayName.isEmpty() ? QStringLiteral("Recording") : m_displayName;
  return name + QLatin1Char('.') + enumName(m_settings.resolvedContainer());
}

void StudioProjectExport::setState(const State &state) {
  if (state == m_state) return;
  m_state = state;
  Q_EMIT changed();
}

void StudioProjectExport::exportWith(const VideoCompressionSettings &settings) {
  if (!m_loaded || m_state.kind == State::Kind::exporting) return;
  if (!(settings == m_settings)) {
    m_settings = settings;
    Q_EMIT changed();
  }
  const quint64 run = ++m_run;
  m_cancel = std::make_shared<RecordingStudioExporter::CancelFlag>();
  m_dockJob = m_services.dockProgress.beginTask();
  setState(State::exporting(0));
  QPointer<StudioProjectExport> self(this);
  RecordingStudioExporter::Progress progress = [self, run](double value) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, run, value] {
          if (!self || self->m_run != run || self->m_state.kind != State::Kind::exporting) return;
          if (self->m_dockJob) self->m_services.dockProgress.update(*self->m_dockJob, value);
          self->setState(State::exporting(value));
        },
        Qt::QueuedConnection);
  };
  RecordingStudioExporter &exporter = m_services.exporter;
  const RecordingSession session = projectOf(m_projectURL);
  QtConcurrent::run(&m_pool, [session, settings, &exporter, progress, cancel = m_cancel]() -> Result<QUrl> {
    auto configuration = RecordingSessionRenderer::makeConfiguration(session, RecordingSessionRenderer::plan(session).document);
    if (!configuration) return configuration.error();
    RecordingStudioExporter::Configuration chosen = *configuration;
    chosen.exportSettings = settings;
    return exporter.exportMovie(chosen, progress, cancel).result();
  }).then(this, [this, run](Result<QUrl> rendered) { finishRender(rendered, run); });
}

void StudioProjectExport::finishRender(const Result<QUrl> &rendered, quint64 run) {
  if (run != m_run) {
    if (rendered) QFile::remove(rendered->toLocalFile());
    return;
  }
  const auto endJob = [this] {
    if (m_dockJob) m_services.dockProgress.endTask(*m_dockJob);
    m_dockJob.reset();
  };
  if (!rendered) {
    endJob();
    setState(RecordingStudioExporter::isCancellation(rendered.error()) ? State::idle() : State::failed(rendered.errorMessage()));
    return;
  }
  const QUrl temporary = *rendered;
  QPointer<StudioProjectExport> self(this);
  m_services.videoFiles.saveToDefaultLocation(temporary, suggestedFileName())
      .then(this, [this, run, temporary, endJob](Result<QUrl> saved) {
        QFile::remove(temporary.toLocalFile());
        endJob();
        if (run != m_run) return;
        if (!saved) {
          setState(State::failed(saved.errorMessage()));
          return;
        }
        setState(State::finished(*saved));
        m_services.notifier.notifySuccess(*saved);
      });
}

void StudioProjectExport::cancelExport() {
  if (m_state.kind != State::Kind::exporting) return;
  if (m_cancel) m_cancel->cancel();
  ++m_run;
  if (m_dockJob) m_services.dockProgress.endTask(*m_dockJob);
  m_dockJob.reset();
  setState(State::idle());
}

void StudioProjectExport::reveal(const QUrl &file) { m_services.notifier.reveal(file.toLocalFile()); }
