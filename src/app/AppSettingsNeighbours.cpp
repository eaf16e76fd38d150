#include "AppSettingsNeighbours.h"

#include "app/GlimmoraApp.h"
#include "desktop/AppActivationPolicy.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "settings/PoboSettingsSection.h"
#include "settings/WelcomeWindowController.h"

#include <vector>

void AppSettingsNeighbours::showLibrary(std::optional<CaptureLibraryFilter> filter) { m_library.show(filter); }

void AppSettingsNeighbours::showWelcomeAgain() { m_app.welcomeWindow().show(false, false); }

void AppSettingsNeighbours::resyncLibraryIndex() {
  if (!m_index.latestItems()) return;
  const std::vector<CaptureLibraryItem> items = *m_index.latestItems();
  m_index.sync(items);
}

QWidget *AppSettingsNeighbours::makeMascotSection() { return new PoboSettingsSection(m_defaults); }

// The settings and welcome windows count among the open windows, and keep the shelf.
void AppSettingsNeighbours::enterRegularPolicy() { m_app.activationPolicy().enter(false); }

void AppSettingsNeighbours::leaveRegularPolicy() { m_app.activationPolicy().leave(false); }
