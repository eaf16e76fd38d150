#pragma once

#include "capture/ScreenshotHistoryItem.h"
#include "recording/RecordingProjectStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class MenuCaptureCommands;
class MenuContents;
class MenuDesktop;
class MenuShortcuts;
class MenuWindowCommands;
class QAction;
class QMenu;
class UserDefaults;

// The tray menu: every capture, library, recording and application command,
// with the recent captures, texts and recordings. The menu is rebuilt from
// its sources whenever what it shows changes, so that it is current even
// where the tray host never tells the application that it is about to open.
class MenuBarView final : public QObject {
  Q_OBJECT
public:
  // What the menu reads and what its items do, all required.
  struct Collaborators {
    MenuContents &contents;
    MenuShortcuts &shortcuts;
    MenuCaptureCommands &captures;
    MenuWindowCommands &windows;
    MenuDesktop &desktop;
  };

  // `defaults` holds "poboEnabled", the hot keys' settings and the export folder.
  MenuBarView(UserDefaults &defaults, const Collaborators &collaborators, QObject *parent = nullptr);
  ~MenuBarView() override;

  // What the menu's items start and open.
  [[nodiscard]] MenuCaptureCommands &captures() const { return m_captures; }
  [[nodiscard]] MenuWindowCommands &windows() const { return m_windows; }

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
  MenuContents &m_contents;
  MenuShortcuts &m_shortcuts;
  MenuCaptureCommands &m_captures;
  MenuWindowCommands &m_windows;
  MenuDesktop &m_desktop;
  std::unique_ptr<QMenu> m_menu;
  std::optional<QString> m_statusLine;
  QAction *m_statusAction = nullptr;
  // The submenus of the current build; none before the first.
  QMenu *m_projectsMenu = nullptr;
  QMenu *m_historyMenu = nullptr;
  QMenu *m_textsMenu = nullptr;
};
