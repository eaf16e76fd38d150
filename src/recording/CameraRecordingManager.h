#pragma once

#include "recording/CameraMovieWriter.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CameraPreviewPresenter;
class CameraSource;
class QThreadPool;

// The application's one camera: the preview bubble and the camera movie
// share one running source. Recording is a switch on a running preview.
// GUI thread only; frames arrive on the source's thread.
class CameraRecordingManager final : public QObject {
  Q_OBJECT
public:
  // The application makes one: a V4L2 camera streams to one reader at a time.
  // `preview` shows the bubble (a window) and outlives the manager.
  explicit CameraRecordingManager(CameraPreviewPresenter &preview, QObject *parent = nullptr);
  ~CameraRecordingManager() override;

  // How long a start waits for a camera that is still opening (the bar's
  // preview, say) before it gives up on the camera.
  static constexpr int kOpeningWaitMs = 8000;

  // Starts writing the camera movie to `outputPath` with the camera, showing
  // the bubble on the display; `done(true)` once the movie is being written.
  // A camera that is still opening is waited for (up to kOpeningWaitMs) and used.
  void start(const QString &outputPath, const QString &deviceID, std::optional<quint32> displayID,
             std::function<void(bool)> done);
  // Finishes the movie; nothing when no movie was being written or it failed.
  void stop(std::function<void(const std::optional<CameraRecordingResult> &)> done);
  // Ends the camera entirely and deletes the movie being written.
  void cancel(std::function<void()> done);
  // Cancels only when the movie at `outputPath` is the one being written.
  void cancelRecording(const QString &outputPath, std::function<void()> done);
  void pause();
  void resume();

  // Opens the camera and shows the bubble; `done(false)` when the camera is
  // unknown, not allowed or does not start. While a camera is opening, the
  // request waits for it and is answered when the opening ends.
  void startPreview(const QString &deviceID, std::optional<quint32> displayID, std::function<void(bool)> done);
  // Closes the bubble and the camera, unless a movie is being written.
  void stopPreview();

  [[nodiscard]] bool isRunning() const { return m_isRunning; }
  [[nodiscard]] bool isWriting() const { return m_isWriting; }
  [[nodiscard]] std::optional<QString> activeDeviceID() const { return m_activeDeviceID; }
  [[nodiscard]] bool isPreviewShown() const { return m_previewShown; }
  [[nodiscard]] std::optional<quint32> activePreviewDisplayID() const { return m_activePreviewDisplayID; }
  // The newest camera picture, for the bubble.
  [[nodiscard]] QImage latestFrame() const;

Q_SIGNALS:
  // A new picture is ready (at most one notification waits at a time).
  void previewFrameChanged();

private:
  void showPreview(std::optional<quint32> displayID);
  void hidePreview();
  void beginWriting(const QString &outputPath, std::function<void(bool)> done);
  void writeInto(const CameraMovieWriter::Prepared &movie, std::function<void(bool)> done);
  void failWriting(const QString &message, std::function<void(bool)> done);
  // Stops the source on a worker thread, then calls `done` here.
  void stopSession(std::function<void()> done);
  void takeFrame(const QImage &frame, double uptime);

  CameraPreviewPresenter &m_preview;
  CameraMovieWriter m_writer;
  std::shared_ptr<CameraSource> m_source;
  QSize m_frameSize;
  bool m_isRunning = false;
  bool m_isWriting = false;
  bool m_isStarting = false;
  // Counts the movies asked for: only the newest is written into.
  quint64 m_writingGeneration = 0;
  std::optional<QString> m_activeDeviceID;
  QString m_activeOutputPath;
  bool m_previewShown = false;
  std::optional<quint32> m_activePreviewDisplayID;

  // Requests that came while a camera was opening, answered when it ends.
  struct WaitingRequest {
    QString deviceID;
    std::optional<quint32> displayID;
    std::function<void(bool)> done;
  };
  QList<WaitingRequest> m_waitingForOpening;

  mutable std::mutex m_frameMutex;
  QImage m_latestFrame;
  bool m_frameNotificationPending = false;

  // The camera being opened, until it answers.
  std::shared_ptr<CameraSource> m_opening;
  // Opens and stops the camera off the GUI thread; awaited on destruction.
  std::unique_ptr<QThreadPool> m_work;
};
