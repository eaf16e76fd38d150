#include "SettingsContext.h"

#include "settings/model/GlimmoraBuildInfo.h"
#include "settings/model/PermissionProbe.h"

std::unique_ptr<SettingsContext> SettingsContext::makeStandard(UserDefaults &defaults, HotkeyManager &hotkeys,
                                                              SettingsNavigation &navigation, SettingsDesktop &desktop,
                                                              SettingsNeighbours &neighbours, SettingsWindowCount &windowCount) {
  auto made = std::unique_ptr<SettingsContext>(
      new SettingsContext{defaults, navigation, hotkeys, desktop, neighbours, windowCount, makeSystemPermissionProbe()});
  made->websiteAddress = QStringLiteral(GLIMMORA_WEBSITE_URL);
  made->websiteHost = QStringLiteral(GLIMMORA_WEBSITE_HOST);
  made->privacyAddress = QStringLiteral(GLIMMORA_PRIVACY_URL);
  return made;
}
