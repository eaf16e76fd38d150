#include "RecordingDeliverable.h"

#include "platform/FutureContinuation.h"
#include "recording/RecordingSession.h"
#include "studio/export/DockExportProgressCoordinator.h"
#include "studio/export/RecordingSessionRenderer.h"

#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::optional<RecordingSession> sessionOf(const QUrl &url) {
  if (!url.isLocalFile()) return std::nullopt;
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
  if (!RecordingSession::isSessionDirectory(folder)) return std::nullopt;
  return RecordingSession{folder};
}

}  // namespace

RecordingDeliverable::RecordingDeliverable(RecordingStudioExporter &exporter, DockExportProgressCoordinator &dockProgress,
                                           const EditDocumentNormalizer &documents, QObject *parent)
    : QObject(parent), m_exporter(exporter), m_dockProgress(dockProgress), m_documents(documents) {}

RecordingDeliverable::~RecordingDeliverable() {
  for (const Render &render : std::as_const(m_renders)) render.cancel->cancel();
  m_pool.waitForDone();
}

bool RecordingDeliverable::needsRender(const QUrl &url) const {
  const auto session = sessionOf(url);
  if (!session) return false;
  if (m_renders.contains(session->path())) return true;
  return !RecordingSessionRenderer::deliverableWithoutRender(*session, RecordingSessionRenderer::plan(*session), m_documents);
}

QFuture<Result<QUrl>> RecordingDeliverable::resolve(const QUrl &url) {
  const auto session = sessionOf(url);
  if (!session) return QtFuture::makeReadyFuture(Result<QUrl>(url));
  const QString key = session->path();
  if (const auto running = m_renders.constFind(key); running != m_renders.constEnd()) return running->future;
  if (const auto ready = RecordingSessionRenderer::deliverableWithoutRender(*session, RecordingSessionRenderer::plan(*session), m_documents))
    return QtFuture::makeReadyFuture(Result<QUrl>(*ready));

  const QUuid job = m_dockProgress.beginTask();
  auto cancel = std::make_shared<RecordingStudioExporter::CancelFlag>();
  QPointer<RecordingDeliverable> self(this);
  // Progress arrives on the exporter's thread; the launcher is told on this one.
  RecordingStudioExporter::Progress progress = [self, job](double value) {
    QMetaObject::invokeMethod(
        self.data(), [self, job, value] { if (self) self->m_dockProgress.update(job, value); }, Qt::QueuedConnection);
  };
  RecordingStudioExporter &exporter = m_exporter;
  QFuture<Result<QUrl>> rendering =
      QtConcurrent::run(&m_pool, [session = *session, &documents = m_documents, &exporter, progress, cancel] {
    return RecordingSessionRenderer::ensureDeliverable(session, documents, exporter, progress, cancel);
  });
  auto promise = std::make_shared<QPromise<Result<QUrl>>>();
  QFuture<Result<QUrl>> finished = promise->future();
  promise->start();
  // Dropped with the deliverable (or with a render that ended without a
  // result): the promise then ends cancelled, as a continuation's future would.
  FutureContinuation::whenReady(rendering, this, [this, key, job, promise](const Result<QUrl> &result) {
    m_dockProgress.endTask(job);
    m_renders.remove(key);
    promise->addResult(result);
    promise->finish();
  });
  m_renders.insert(key, Render{finished, cancel});
  return finished;
}
