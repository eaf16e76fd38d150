#include "SystemRecordingDesktop.h"

#include "desktop/ActiveDisplayResolver.h"
#include "platform/Displays.h"

std::optional<quint32> SystemRecordingDesktop::pointerDisplayID() const {
  return ActiveDisplayResolver::displayID(
      ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::pointer));
}

std::optional<quint32> SystemRecordingDesktop::frontDisplayID() const {
  return ActiveDisplayResolver::displayID(
      ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::frontmostWindow));
}

std::optional<quint32> SystemRecordingDesktop::mainDisplayID() const {
  const QList<DisplayInfo> displays = Displays::list();
  if (displays.isEmpty()) return std::nullopt;
  return displays.first().id;
}

ScreenRecordingCaptureTarget::Desktop SystemRecordingDesktop::desktop() const {
  return ScreenRecordingCaptureTarget::Desktop::current();
}
