#include "StudioExportThreads.h"

#include "platform/BackgroundPriority.h"

#include <QPromise>

StudioExportThreads::~StudioExportThreads() {
  std::vector<Run> runs;
  {
    std::lock_guard lock(m_lock);
    runs = std::move(m_runs);
  }
  for (Run &run : runs) {
    run.cancel->cancel();
    if (run.thread.joinable()) run.thread.join();
  }
}

void StudioExportThreads::reap() {
  std::lock_guard lock(m_lock);
  for (auto run = m_runs.begin(); run != m_runs.end();) {
    if (run->done->load()) {
      if (run->thread.joinable()) run->thread.join();
      run = m_runs.erase(run);
    } else {
      ++run;
    }
  }
}

QFuture<Result<QUrl>> StudioExportThreads::start(std::function<Result<QUrl>()> work, std::shared_ptr<CancelFlag> cancel) {
  reap();
  QPromise<Result<QUrl>> promise;
  QFuture<Result<QUrl>> future = promise.future();
  promise.start();
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([work = std::move(work), done, promise = std::move(promise)]() mutable {
    // The threads a run starts (its decoder, compositors and encoder) inherit this.
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::awaited);
    promise.addResult(work());
    *done = true;
    promise.finish();
  });
  std::lock_guard lock(m_lock);
  m_runs.push_back(Run{std::move(thread), std::move(cancel), std::move(done)});
  return future;
}
