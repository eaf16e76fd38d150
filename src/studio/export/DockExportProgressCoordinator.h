#pragma once

#include <QUuid>

// The progress of every running export, shown together on the application's
// launcher icon. GUI thread only.
class DockExportProgressCoordinator {
public:
  virtual ~DockExportProgressCoordinator() = default;
  // Registers a new export at progress 0 and redraws; returns its id.
  [[nodiscard]] virtual QUuid beginTask() = 0;
  // Stores the progress (clamped to 0 ... 1) of a registered export and
  // redraws; an id that is not registered is ignored.
  virtual void update(const QUuid &id, double progress) = 0;
  // Removes the export; redraws only when it was registered.
  virtual void endTask(const QUuid &id) = 0;
};
