#pragma once

#include "studio/export/RecordingStudioExporter.h"

// Stands in for the movie exporter where this build has none: every run fails
// at once with a message that says so.
class UnavailableStudioExporter final : public RecordingStudioExporter {
public:
  [[nodiscard]] QFuture<Result<QUrl>> exportMovie(const Configuration &configuration, Progress progress,
                                                  std::shared_ptr<CancelFlag> cancel) override;
  [[nodiscard]] static QString message();
};
