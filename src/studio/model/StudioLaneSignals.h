#pragma once

#include <QObject>

// What a lane announces, whatever its items; the model passes these on as
// its own signals for that lane. A class template cannot declare signals,
// so every StudioLane derives from this one.
class StudioLaneSignals : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

Q_SIGNALS:
  void itemsChanged();
  void selectionChanged();
  // An edit was opened or closed.
  void editChanged();
};
