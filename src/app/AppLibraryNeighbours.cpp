#include "AppLibraryNeighbours.h"

#include "settings/SettingsWindowController.h"

void AppLibraryNeighbours::openSettings() { m_settings.show(SettingsTab::general); }
