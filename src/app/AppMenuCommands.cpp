#include "AppMenuCommands.h"

#include "app/AppRecording.h"
#include "app/GlimmoraApp.h"
#include "capture/CaptureCoordinator.h"
#include "capture/CaptureDesktop.h"
#include "capture/ScreenshotHistoryStore.h"
#include "library/CaptureLibraryModel.h"
#include "mascot/widgets/PoboHost.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "settings/SettingsWindowController.h"
#include "settings/model/SettingsTab.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "updates/UpdaterManager.h"

void AppMenuCommands::captureFullscreen() { m_app.capture().captureFullscreen(); }

void AppMenuCommands::captureWindow() { m_app.capture().captureWindow(); }

void AppMenuCommands::captureArea() { m_app.capture().captureArea(); }

void AppMenuCommands::captureText() { m_app.capture().captureText(); }

void AppMenuCommands::recordScreen() { m_app.recording().bar().showPicker(); }

void AppMenuCommands::stopRecording() { m_app.recording().recorder().stopRecording(); }

void AppMenuCommands::showLibrary(std::optional<CaptureLibraryFilter> filter) { m_app.library().show(filter); }

void AppMenuCommands::openProject(const QUrl &folder) { m_app.openInStudio(folder); }

void AppMenuCommands::showHistoryPreview(const ScreenshotHistoryItem &item) {
  const PreviewMediaKind kind = item.kind == PreviewMediaKind::video ? PreviewMediaKind::video : PreviewMediaKind::image;
  m_app.shelf().show(m_app.history().url(item), kind);
  m_app.shelfPresenter().show(m_app.captureDesktop().activeDisplayID(false));
}

void AppMenuCommands::openSidePanel() { m_pobo.openPanel(); }

void AppMenuCommands::showSettings() { m_app.settingsWindow().show(SettingsTab::general); }

bool AppMenuCommands::canCheckForUpdates() const { return m_app.updater().canCheckForUpdates(); }

void AppMenuCommands::checkForUpdates() { m_app.updater().runUserCheck(); }
