#pragma once

#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/export/StudioExportThreads.h"

#include <memory>

// The movie exporter: decodes the edited screen recording (and the camera
// movie), composes every output frame with StudioFrameCompositor and encodes
// it with MovieWriter, with the mixed sound beside it. Decoding, composition
// (two compositors side by side, one for a cut-out camera), the sound and the
// encoder run as a pipeline on threads of their own, behind bounded queues.
//
// Each export runs on a thread of its own that the exporter waits for in its
// destructor (after cancelling it). Cancelling, or a failure of any stage,
// stops every stage, waits for their threads and removes the partial file.
class StudioMovieExporter final : public RecordingStudioExporter {
public:
  StudioMovieExporter() = default;
  // Cancels the exports still running and waits for them.
  ~StudioMovieExporter() override = default;
  StudioMovieExporter(const StudioMovieExporter &) = delete;
  StudioMovieExporter &operator=(const StudioMovieExporter &) = delete;

  [[nodiscard]] QFuture<Result<QUrl>> exportMovie(const Configuration &configuration, Progress progress,
                                                  std::shared_ptr<CancelFlag> cancel) override;

  // One export on the calling thread; it returns once every thread it
  // started has ended. `progress` may be empty.
  [[nodiscard]] static Result<QUrl> run(const Configuration &configuration, const Progress &progress,
                                        const std::shared_ptr<CancelFlag> &cancel);

private:
  StudioExportThreads m_threads;
};
