#pragma once

#include "platform/Result.h"
#include "studio/exportsettings/RecordingStudioExporter.h"

#include <QFuture>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads of an exporter's runs: each run gets a thread of its own, whose
// end the future reports; the owner's destructor cancels the runs still going
// and waits for every thread. A run yields the processors to the interface
// (`BackgroundPriority::Work::awaited`), and so do the threads it starts.
class StudioExportThreads {
public:
  using CancelFlag = RecordingStudioExporter::CancelFlag;

  StudioExportThreads() = default;
  ~StudioExportThreads();
  StudioExportThreads(const StudioExportThreads &) = delete;
  StudioExportThreads &operator=(const StudioExportThreads &) = delete;

  // Runs `work` on a new thread; the future finishes with its result.
  [[nodiscard]] QFuture<Result<QUrl>> start(std::function<Result<QUrl>()> work, std::shared_ptr<CancelFlag> cancel);

private:
  struct Run {
    std::thread thread;
    std::shared_ptr<CancelFlag> cancel;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins the threads whose runs have ended.
  void reap();

  std::mutex m_lock;
  std::vector<Run> m_runs;
};
