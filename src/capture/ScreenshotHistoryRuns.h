#pragma once

#include "capture/ScreenshotHistoryItem.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

// The history's records as worker threads read them: the list cut into runs
// of a few hundred records, each run shared and never changed once made. A
// change makes new runs only where it falls, so a worker reading the records
// never makes the GUI thread copy the whole list when a capture comes in
// meanwhile (50 000 records: some 50 ms of copying, against one run).
// Thread-safety: a value; copies may be read on any thread.
class ScreenshotHistoryRuns {
public:
  // Runs are cut at this length and split when they grow to twice it.
  static constexpr qsizetype kRunLength = 512;

  ScreenshotHistoryRuns() = default;
  explicit ScreenshotHistoryRuns(const QList<ScreenshotHistoryItem> &items);

  [[nodiscard]] qsizetype size() const { return m_size; }
  // `index` from 0 to size().
  void insert(qsizetype index, const ScreenshotHistoryItem &item);
  // `index` from 0 to size() - 1.
  void replace(qsizetype index, const ScreenshotHistoryItem &item);
  // Removes what `removes` matches (asked once per record); runs left empty go.
  void removeIf(const std::function<bool(const ScreenshotHistoryItem &)> &removes);
  // The records in order, as one list.
  [[nodiscard]] QList<ScreenshotHistoryItem> toList() const;

private:
  using Run = std::shared_ptr<const QList<ScreenshotHistoryItem>>;
  // The run holding `index` (the last one for size()) and where in it.
  [[nodiscard]] std::pair<size_t, qsizetype> locate(qsizetype index) const;

  std::vector<Run> m_runs;
  qsizetype m_size = 0;
};
