#pragma once

#include "library/LibraryIndexPacing.h"

#include <QElapsedTimer>

class ScreenRecordingManager;

// Pauses while `recorder` is not idle (a recording needs the machine whole)
// or the platform's power profile saves power.
class MachineLibraryIndexPacing final : public LibraryIndexPacing {
public:
  explicit MachineLibraryIndexPacing(const ScreenRecordingManager &recorder) : m_recorder(recorder) {}

  [[nodiscard]] bool shouldPause() override;

private:
  const ScreenRecordingManager &m_recorder;
  // The profile is read again at most every few seconds, not before every capture analysed.
  QElapsedTimer m_profileAge;
  bool m_savesPower = false;
};
