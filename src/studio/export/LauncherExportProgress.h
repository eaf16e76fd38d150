#pragma once

#include "platform/LauncherEntry.h"
#include "studio/export/DockExportProgressCoordinator.h"

#include <QHash>

// The export progress on the launcher icon: the mean of every registered
// export, hidden when none is left. GUI thread only.
class LauncherExportProgress final : public DockExportProgressCoordinator {
public:
  explicit LauncherExportProgress(QString desktopFile = QStringLiteral("glimmora.desktop"));

  [[nodiscard]] QUuid beginTask() override;
  void update(const QUuid &id, double progress) override;
  void endTask(const QUuid &id) override;

  [[nodiscard]] const QHash<QUuid, double> &progressByTask() const { return m_progressByTask; }
  // What the icon shows; none while it shows no progress.
  [[nodiscard]] std::optional<double> shownProgress() const { return m_entry.progress(); }

private:
  void updateDockIcon();

  LauncherEntry m_entry;
  QHash<QUuid, double> m_progressByTask;
};
