#pragma once

#include "platform/HandedOverRun.h"
#include "studio/model/RecordingMediaInspector.h"

#include <QThread>
#include <QThreadPool>

// Reads files with the movie probe on a pool of its own, and their sound for
// the waveforms on a thread apart (a long recording takes seconds): a probe
// decodes the first frames, and Qt's painting waits on the global pool.
class ProbingMediaInspector final : public RecordingMediaInspector {
public:
  ProbingMediaInspector() { m_peaks.setMaxThreadCount(1); }
  [[nodiscard]] QFuture<Result<RecordingMediaInfo>> inspect(const QString &path) override;
  [[nodiscard]] QFuture<std::optional<double>> cameraAspect(const QString &path) override;
  [[nodiscard]] QFuture<std::optional<double>> soundDuration(const QString &path) override;
  [[nodiscard]] QFuture<std::vector<float>> audioPeaks(const QString &path) override;

private:
  // The window opening beside them paints first.
  HandedOverPool m_pool{QThread::idealThreadCount(), BackgroundPriority::Work::shown};
  QThreadPool m_peaks;
};
