#include "ScreenshotHistoryRuns.h"

#include <algorithm>

ScreenshotHistoryRuns::ScreenshotHistoryRuns(const QList<ScreenshotHistoryItem> &items) : m_size(items.size()) {
  m_runs.reserve(size_t((items.size() + kRunLength - 1) / kRunLength));
  for (qsizetype first = 0; first < items.size(); first += kRunLength)
    m_runs.push_back(std::make_shared<const QList<ScreenshotHistoryItem>>(
        items.sliced(first, std::min(kRunLength, items.size() - first))));
}

std::pair<size_t, qsizetype> ScreenshotHistoryRuns::locate(qsizetype index) const {
  Q_ASSERT(index >= 0 && index <= m_size);
  for (size_t run = 0; run < m_runs.size(); ++run) {
    const qsizetype length = m_runs[run]->size();
    if (index < length || run + 1 == m_runs.size()) return {run, index};
    index -= length;
  }
  return {0, 0};
}

void ScreenshotHistoryRuns::insert(qsizetype index, const ScreenshotHistoryItem &item) {
  ++m_size;
  if (m_runs.empty()) {
    m_runs.push_back(std::make_shared<const QList<ScreenshotHistoryItem>>(QList<ScreenshotHistoryItem>{item}));
    return;
  }
  const auto [run, at] = locate(index);
  QList<ScreenshotHistoryItem> grown;
  grown.reserve(m_runs[run]->size() + 1);
  grown.append(m_runs[run]->sliced(0, at));
  grown.append(item);
  grown.append(m_runs[run]->sliced(at));
  if (grown.size() < 2 * kRunLength) {
    m_runs[run] = std::make_shared<const QList<ScreenshotHistoryItem>>(std::move(grown));
    return;
  }
  const qsizetype half = grown.size() / 2;
  m_runs[run] = std::make_shared<const QList<ScreenshotHistoryItem>>(grown.sliced(half));
  m_runs.insert(m_runs.begin() + qsizetype(run), std::make_shared<const QList<ScreenshotHistoryItem>>(grown.sliced(0, half)));
}

void ScreenshotHistoryRuns::replace(qsizetype index, const ScreenshotHistoryItem &item) {
  Q_ASSERT(index >= 0 && index < m_size);
  const auto [run, at] = locate(index);
  QList<ScreenshotHistoryItem> changed = *m_runs[run];
  changed[at] = item;
  m_runs[run] = std::make_shared<const QList<ScreenshotHistoryItem>>(std::move(changed));
}

void ScreenshotHistoryRuns::removeIf(const std::function<bool(const ScreenshotHistoryItem &)> &removes) {
  std::vector<Run> kept;
  kept.reserve(m_runs.size());
  m_size = 0;
  for (Run &run : m_runs) {
    // Whether the run keeps everything, asking once per record.
    QList<ScreenshotHistoryItem> left;
    bool removedAny = false;
    for (qsizetype i = 0; i < run->size(); ++i) {
      const ScreenshotHistoryItem &item = run->at(i);
      if (removes(item)) {
        if (!removedAny) left = run->sliced(0, i);
        removedAny = true;
      } else if (removedAny) {
        left.append(item);
      }
    }
    if (removedAny && left.isEmpty()) continue;
    if (removedAny) run = std::make_shared<const QList<ScreenshotHistoryItem>>(std::move(left));
    m_size += run->size();
    kept.push_back(std::move(run));
  }
  m_runs = std::move(kept);
}

QList<ScreenshotHistoryItem> ScreenshotHistoryRuns::toList() const {
  QList<ScreenshotHistoryItem> items;
  items.reserve(m_size);
  for (const Run &run : m_runs) items.append(*run);
  return items;
}
