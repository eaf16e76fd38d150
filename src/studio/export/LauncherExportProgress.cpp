#include "LauncherExportProgress.h"

#include <algorithm>
#include <cmath>

LauncherExportProgress::LauncherExportProgress(QString desktopFile) : m_entry(std::move(desktopFile)) {}

QUuid LauncherExportProgress::beginTask() {
  const QUuid id = QUuid::createUuid();
  m_progressByTask.insert(id, 0);
  updateDockIcon();
  return id;
}

void LauncherExportProgress::update(const QUuid &id, double progress) {
  const auto found = m_progressByTask.find(id);
  if (found == m_progressByTask.end()) return;
  *found = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
  updateDockIcon();
}

void LauncherExportProgress::endTask(const QUuid &id) {
  if (m_progressByTask.remove(id) > 0) updateDockIcon();
}

void LauncherExportProgress::updateDockIcon() {
  if (m_progressByTask.isEmpty()) {
    m_entry.setProgress(std::nullopt);
    return;
  }
  double sum = 0;
  for (const double value : std::as_const(m_progressByTask)) sum += value;
  m_entry.setProgress(sum / double(m_progressByTask.size()));
}
