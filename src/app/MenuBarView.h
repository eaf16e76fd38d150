#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "capture/HotkeyShortcut.h"
#include "capture/ScreenshotHistoryItem.h"
#include "library/CaptureLibraryModel.h"
#include "recording/RecordingProjectStore.h"
#include "recording/ScreenRecordingManager.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class UserDefaults;
class ScreenshotHistoryStore;

// The tray menu: every capture, library, recording and application command,
// with the recent captures, texts and recordings. The menu is rebuilt from
// its sources whenever what it shows changes, so that it is current even
// where the tray host never tells the application that it is about to open.
class PoboHost;
class RecordingBarPresenter;
class RecordingProjectStore;
class ScreenRecordingManager;

class MenuBarView final : public QObject {
  Q_OBJECT
public:
  // What the menu reads and what its items do. The defaults use the shared
  // objects and the mascot host; tests replace them.
  struct Services {
    // Nothing while the history is still being read.
    std::function<std::optional<QList<ScreenshotHistoryItem>>()> historyItems;
    std::function<QList<RecordingProjectSummary>()> projects;
    std::function<ScreenRecordingState()> recordingState;
    std::function<bool()> canCheckForUpdates;
    // Re-reads the capture history and rescans the recording projects.
    std::function<void()> refreshStores;

    std::function<void()> captureFullscreen;
    std::function<void()> captureWindow;
    std::function<void()> captureArea;
    std::function<void()> captureText;
    std::function<void()> recordScreen;
    std::function<void()> stopRecording;
    // Installed by the application, which owns the library and the settings.
    std::function<void(std::optional<CaptureLibraryFilter>)> showLibrary;
    std::function<void()> reloadProjects;
    // The Studio opener the application installs; none while it is missing.
    std::function<std::function<void(const QUrl &)>()> projectOpener;
    std::function<void(const ScreenshotHistoryItem &)> showHistoryPreview;
    std::function<void(const QString &)> copyText;
    std::function<bool(const QUrl &)> openFolder;
    std::function<void(const QString &directory, const std::optional<QString> &errorDescription)>
        showOpenScreenshotsFolderError;
    std::function<void()> openSidePanel;
    std::function<void()> showSettings;
    std::function<void()> checkForUpdates;
    // The keys that work from anywhere, shown beside their items: a capture
    // action's hot key and the side panel's, each while it is registered.
    std::function<std::optional<HotkeyShortcut>(CaptureHotkeyAction)> globalCaptureKey;
    std::function<std::optional<HotkeyShortcut>()> globalPanelKey;
  };

  // `defaults` holds "poboEnabled" and the export folder; `history` lists the recent captures;
  // `projects` lists the recording projects; `recorder` is the recording the menu shows and stops,
  // `bar` shows the recording picker; `pobo` opens the side panel and holds its hot key.
  MenuBarView(UserDefaults &defaults, ScreenshotHistoryStore &history, RecordingProjectStore &projects,
              ScreenRecordingManager &recorder, RecordingBarPresenter &bar, PoboHost &pobo, QObject *parent = nullptr);
  ~MenuBarView() override;

  Services services;

  [[nodiscard]] QMenu *menu() const { return m_menu.get(); }

  // Builds the menu again from the sources.
  void rebuild();
  // Fills the recent captures and texts again from the history, and the
  // recordings from the projects; the rest of the menu stays as it is (the
  // whole menu is built when it was not yet).
  void refreshHistory();
  void refreshProjects();

  // The greyed top line shown while recording (the tray icon has no room for
  // the clock); none hides it.
  void setStatusLine(const std::optional<QString> &text);

  // The title of a recording project: at most 34 characters, with " - Unsaved"
  // after it when the project has an unsaved draft.
  [[nodiscard]] static QString projectMenuTitle(const RecordingProjectSummary &project);
  // The title of a history record: its name, shortened to at most 30
  // characters while keeping its extension.
  [[nodiscard]] static QString historyMenuTitle(const ScreenshotHistoryItem &item);
  // The titles of the recent records: historyMenuTitle, except that records
  // whose titles would read alike are told apart by where they came from and
  // their local time, to the second.
  [[nodiscard]] static QStringList historyMenuTitles(const QList<ScreenshotHistoryItem> &items);

  // The alert's explanation when the export folder could not be opened: what
  // went wrong and what to do, with the folder's path.
  [[nodiscard]] static QString openFolderErrorDetail(const QString &directory, const std::optional<QString> &errorDescription);
  // Creates the export folder when missing and opens it; failures show an alert.
  void openScreenshotsFolder();
  // Flips "poboEnabled" (true when nothing is stored).
  void togglePobo();

Q_SIGNALS:
  void quitRequested();

private:
  void fillProjectsMenu();
  void fillHistoryMenus();
  void fillHistoryMenu(const std::optional<QList<ScreenshotHistoryItem>> &history);
  void fillTextsMenu(const std::optional<QList<ScreenshotHistoryItem>> &history);
  [[nodiscard]] bool poboEnabled() const;

  UserDefaults &m_defaults;
  std::unique_ptr<QMenu> m_menu;
  std::optional<QString> m_statusLine;
  QAction *m_statusAction = nullptr;
  // The submenus of the current build; none before the first.
  QMenu *m_projectsMenu = nullptr;
  QMenu *m_historyMenu = nullptr;
  QMenu *m_textsMenu = nullptr;
};
