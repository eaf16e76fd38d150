#pragma once

#include "studio/model/RecordingMediaInspector.h"

// Reads files with the movie probe on worker threads.
class ProbingMediaInspector final : public RecordingMediaInspector {
public:
  [[nodiscard]] QFuture<Result<RecordingMediaInfo>> inspect(const QString &path) override;
  [[nodiscard]] QFuture<std::optional<double>> cameraAspect(const QString &path) override;
  [[nodiscard]] QFuture<std::optional<double>> soundDuration(const QString &path) override;
};
