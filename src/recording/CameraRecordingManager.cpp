#include "CameraRecordingManager.h"

#include "platform/CameraSource.h"
#include "platform/FutureContinuation.h"
#include "platform/MonotonicClock.h"
#include "recording/CameraPreviewPresenter.h"
#include "recording/RecordingDeviceCatalog.h"
#include "recording/RecordingInputAuthorization.h"
#include "recording/RecordingLog.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

CameraRecordingManager::CameraRecordingManager(CameraPreviewPresenter &preview, QObject *parent)
    : QObject(parent), m_preview(preview), m_work(std::make_unique<QThreadPool>()) {
  // Opening and stopping go in turn.
  m_work->setMaxThreadCount(1);
}

CameraRecordingManager::~CameraRecordingManager() {
  // A camera still opening delivers frames here: wait for it, then stop it.
  m_work->waitForDone();
  if (m_opening) m_opening->stop();
  if (m_source) m_source->stop();
}

QImage CameraRecordingManager::latestFrame() const {
  std::lock_guard lock(m_frameMutex);
  return m_latestFrame;
}

void CameraRecordingManager::takeFrame(const QImage &frame, double uptime) {
  m_writer.writeVideoFrame(frame, uptime);
  bool notify = false;
  {
    std::lock_guard lock(m_frameMutex);
    m_latestFrame = frame;
    notify = !std::exchange(m_frameNotificationPending, true);
  }
  if (notify) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          {
            std::lock_guard lock(m_frameMutex);
            m_frameNotificationPending = false;
          }
          Q_EMIT previewFrameChanged();
        },
        Qt::QueuedConnection);
  }
}

void CameraRecordingManager::startPreview(const QString &deviceID, std::optional<quint32> displayID,
                                          std::function<void(bool)> done) {
  if (m_isWriting) return done(true);
  if (m_isRunning) {
    if (m_activeDeviceID == deviceID) {
      showPreview(displayID);
      return done(true);
    }
    stopPreview();
  }
  if (m_isStarting) {
    m_waitingForOpening.append({deviceID, displayID, std::move(done)});
    return;
  }
  const auto device = RecordingDeviceCatalog::camera(deviceID);
  if (!device) return done(false);
  if (!RecordingInputAuthorization::requestAccess(RecordingInputAuthorization::Input::camera, deviceID))
    return done(false);
  std::shared_ptr<CameraSource> source = CameraDevices::open(*device);
  if (!source) return done(false);
  m_isStarting = true;
  m_opening = source;
  // Opening a device can take a moment: it happens off the GUI thread.
  QFuture<Result<QSize>> opening = QtConcurrent::run(m_work.get(), [this, source] {
    return source->start([this](const QImage &frame, double uptime) { takeFrame(frame, uptime); });
  });
  QPointer<CameraRecordingManager> self(this);
  FutureContinuation::whenReady(
      opening, this, [this, self, source, deviceID, displayID, done = std::move(done)](const Result<QSize> &started) {
        m_opening.reset();
        m_isStarting = false;
        const QList<WaitingRequest> waiting = std::exchange(m_waitingForOpening, {});
        if (!started) {
          logPlain(lcRecording, QStringLiteral("Camera preview failed to start: ") + started.errorMessage());
          source->stop();
          done(false);
        } else {
          m_source = source;
          m_frameSize = started.value();
          m_isRunning = true;
          m_activeDeviceID = deviceID;
          showPreview(displayID);
          done(true);
        }
        // The requests that waited: the same camera is answered as it ended;
        // another one is opened now, in turn.
        for (const WaitingRequest &request : waiting) {
          if (!self) return;
          if (request.deviceID == deviceID && !started)
            request.done(false);
          else
            self->startPreview(request.deviceID, request.displayID, request.done);
        }
      });
}

void CameraRecordingManager::stopPreview() {
  if (!m_isRunning || m_isWriting) return;
  m_isRunning = false;
  m_activeDeviceID.reset();
  hidePreview();
  stopSession([] {});
}

void CameraRecordingManager::showPreview(std::optional<quint32> displayID) {
  if (m_previewShown && m_activePreviewDisplayID == displayID) return;
  hidePreview();
  m_preview.showBubble(*this, displayID);
  m_previewShown = true;
  m_activePreviewDisplayID = displayID;
}

void CameraRecordingManager::hidePreview() {
  if (m_previewShown) m_preview.hideBubble();
  m_previewShown = false;
  m_activePreviewDisplayID.reset();
}

void CameraRecordingManager::stopSession(std::function<void()> done) {
  std::shared_ptr<CameraSource> source = std::exchange(m_source, nullptr);
  QFuture<void> stopped = QtConcurrent::run(m_work.get(), [source]() mutable {
    // No frame arrives once the source has stopped.
    if (source) source->stop();
    source.reset();
  });
  FutureContinuation::whenReady(stopped, this, std::move(done));
}

void CameraRecordingManager::start(const QString &outputPath, const QString &deviceID,
                                   std::optional<quint32> displayID, std::function<void(bool)> done) {
  if (m_isWriting) return done(true);
  if (m_isRunning && m_activeDeviceID == deviceID) {
    showPreview(displayID);
    return beginWriting(outputPath, std::move(done));
  }
  // Answered once: by the camera, or by the end of the wait for it.
  struct Answer {
    std::function<void(bool)> done;
    bool given = false;
  };
  auto answer = std::make_shared<Answer>(Answer{std::move(done)});
  QPointer<CameraRecordingManager> self(this);
  QTimer::singleShot(kOpeningWaitMs, this, [answer] {
    if (std::exchange(answer->given, true)) return;
    logPlain(lcRecording, QStringLiteral("The camera took too long to open; recording without it"));
    answer->done(false);
  });
  startPreview(deviceID, displayID, [self, outputPath, answer](bool running) {
    if (std::exchange(answer->given, true)) return;
    if (!self || !running) return answer->done(false);
    self->beginWriting(outputPath, std::move(answer->done));
  });
}

void CameraRecordingManager::beginWriting(const QString &outputPath, std::function<void(bool)> done) {
  if (m_isWriting) return done(true);
  if (!m_source) return failWriting(QStringLiteral("No camera is running."), std::move(done));
  // The encoder starts on the writer's worker: it starts threads of its own, tens of milliseconds.
  const quint64 generation = ++m_writingGeneration;
  QPointer<CameraRecordingManager> self(this);
  FutureContinuation::whenReady(
      m_writer.prepare(outputPath, m_frameSize.width(), m_frameSize.height()), this,
      [self, generation, done = std::move(done)](const CameraMovieWriter::Prepared &movie) mutable {
        if (!self) return;
        // The camera was closed meanwhile, or a newer request makes its own movie: this one goes.
        if (generation != self->m_writingGeneration || !self->m_source || self->m_isWriting) {
          self->m_writer.discard(movie);
          return done(self->m_isWriting);
        }
        // A stop that came meanwhile found nothing written: as with a camera that
        // opened late, the writing starts and the caller, told so, cancels it.
        self->writeInto(movie, std::move(done));
      });
}

void CameraRecordingManager::writeInto(const CameraMovieWriter::Prepared &movie, std::function<void(bool)> done) {
  if (auto setUp = m_writer.setup(movie); !setUp) return failWriting(setUp.errorMessage(), std::move(done));
  m_isWriting = true;
  m_activeOutputPath = movie.path;
  done(true);
}

void CameraRecordingManager::failWriting(const QString &message, std::function<void(bool)> done) {
  logPlain(lcRecording, QStringLiteral("Camera recording failed to start: ") + message);
  m_isRunning = false;
  m_activeDeviceID.reset();
  hidePreview();
  stopSession([done = std::move(done)] { done(false); });
}

void CameraRecordingManager::stop(std::function<void(const std::optional<CameraRecordingResult> &)> done) {
  if (!m_isWriting) return done(std::nullopt);
  m_isRunning = false;
  m_isWriting = false;
  m_activeDeviceID.reset();
  m_activeOutputPath.clear();
  hidePreview();
  QPointer<CameraRecordingManager> self(this);
  stopSession([self, done = std::move(done)]() mutable {
    if (!self) return;
    self->m_writer.finish(self.data(), std::move(done));
  });
}

void CameraRecordingManager::cancel(std::function<void()> done) {
  if (!m_isRunning) return done();
  m_isRunning = false;
  m_isWriting = false;
  m_activeDeviceID.reset();
  m_activeOutputPath.clear();
  hidePreview();
  QPointer<CameraRecordingManager> self(this);
  stopSession([self, done = std::move(done)]() mutable {
    if (!self) return;
    self->m_writer.cancel(self.data(), std::move(done));
  });
}

void CameraRecordingManager::cancelRecording(const QString &outputPath, std::function<void()> done) {
  if (!m_isWriting || m_activeOutputPath != outputPath) return done();
  cancel(std::move(done));
}

void CameraRecordingManager::pause() {
  if (m_isWriting) m_writer.pause(MonotonicClock::now());
}

void CameraRecordingManager::resume() {
  if (m_isWriting) m_writer.resume(MonotonicClock::now());
}
