#include "MachineLibraryIndexPacing.h"

#include "recording/ScreenRecordingManager.h"

#include <QFile>

namespace {

constexpr qint64 kPowerProfileCheckMs = 5000;

// The platform's power profile, where the machine has one.
bool machineSavesPower() {
  QFile profile(QStringLiteral("/sys/firmware/acpi/platform_profile"));
  if (!profile.open(QIODevice::ReadOnly)) return false;
  return profile.readAll().trimmed() == "low-power";
}

}  // namespace

bool MachineLibraryIndexPacing::shouldPause() {
  if (!m_profileAge.isValid() || m_profileAge.hasExpired(kPowerProfileCheckMs)) {
    m_savesPower = machineSavesPower();
    m_profileAge.start();
  }
  return m_recorder.state() != ScreenRecordingState::idle || m_savesPower;
}
