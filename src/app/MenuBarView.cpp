#include "MenuBarView.h"

#include "app/MenuCaptureCommands.h"
#include "app/MenuContents.h"
#include "app/MenuDesktop.h"
#include "app/MenuShortcuts.h"
#include "app/MenuWindowCommands.h"
#include "capture/CaptureHotkeyPreferences.h"
#include "capture/CapturedText.h"
#include "capture/HotkeyKeyCodes.h"
#include "desktop/GlimmoraPreferences.h"
#include "mascot/PoboPreferences.h"
#include "platform/Appearance.h"
#include "platform/Graphemes.h"
#include "platform/UserDefaults.h"
#include "ui/MenuTint.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyCombination>
#include <QLocale>
#include <QMenu>

#include <filesystem>
#include <system_error>

namespace {

QString menuTr(const char *text) { return QCoreApplication::translate("MenuBarView", text); }

// Outside text as a menu shows it: "&" is no mnemonic, a tab no shortcut column.
QString plainMenuText(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QAction *addItem(QMenu *menu, const QString &title, const QString &symbol, std::function<void()> action) {
  QAction *item = menu->addAction(title);
  MenuTint::setSymbol(item, symbol, menu);
  QObject::connect(item, &QAction::triggered, menu, std::move(action));
  return item;
}

void addGreyedText(QMenu *menu, const QString &text) { menu->addAction(text)->setEnabled(false); }

// The item shows the key (and takes it while the menu is open); none shows none.
void setGlobalKey(QAction *item, const std::optional<HotkeyShortcut> &shortcut) {
  const std::optional<int> key = shortcut ? HotkeyKeyCodes::qtKey(shortcut->keyCode) : std::nullopt;
  item->setShortcut(key ? QKeySequence(QKeyCombination(shortcut->modifiers.qtModifiers(), Qt::Key(*key))) : QKeySequence());
}

// A time of day to the second, in the locale's order.
QString menuTimeOfDay(const QDateTime &moment) {
  QString format = QLocale().timeFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1Char('s'))) format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
  return QLocale().toString(moment.toLocalTime().time(), format);
}

QMenu *addSubmenu(QMenu *menu, const QString &title, const QString &symbol) {
  QMenu *submenu = menu->addMenu(title);
  MenuTint::setSymbol(submenu->menuAction(), symbol, menu);
  MenuTint::follow(submenu);
  return submenu;
}

// Empties a submenu that may be open, or whose item is running: its items go
// once control returns.
void emptySubmenu(QMenu *submenu) {
  for (QAction *item : submenu->actions()) {
    submenu->removeAction(item);
    if (item->parent() == submenu) item->deleteLater();
  }
}

}  // namespace

MenuBarView::MenuBarView(UserDefaults &defaults, const Collaborators &collaborators, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_contents(collaborators.contents), m_shortcuts(collaborators.shortcuts),
      m_captures(collaborators.captures), m_windows(collaborators.windows), m_desktop(collaborators.desktop),
      m_menu(std::make_unique<QMenu>()) {
  // The menu is built at launch and again once the history is read (itemsChanged): it never waits for the read.
  connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == PoboPreferences::kEnabled || key.startsWith(CaptureHotkeyPreferences::kStorageKeyPrefix) ||
        key == PoboPreferences::kSideTab)
      rebuild();
  });
  MenuTint::follow(m_menu.get());
  // Menus exported to the tray host never show here: their symbols are drawn
  // again when the appearance changes.
  connect(&Appearance::shared(), &Appearance::changed, this, [this] { MenuTint::redraw(m_menu.get()); });
  connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { m_contents.refreshStores(); });
}

MenuBarView::~MenuBarView() = default;

void MenuBarView::setStatusLine(const std::optional<QString> &text) {
  if (text == m_statusLine) return;
  const bool presenceChanged = text.has_value() != m_statusLine.has_value();
  m_statusLine = text;
  if (presenceChanged || !m_statusAction)
    rebuild();
  else
    m_statusAction->setText(plainMenuText(*text));
}

void MenuBarView::rebuild() {
  QMenu *menu = m_menu.get();
  menu->clear();
  // clear() leaves the submenus (their actions belong to them); one may still
  // be open when a change arrives, so they go once control returns.
  for (QMenu *submenu : menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) submenu->deleteLater();
  m_statusAction = nullptr;
  if (m_statusLine) {
    m_statusAction = menu->addAction(plainMenuText(*m_statusLine));
    m_statusAction->setEnabled(false);
  }
  const ScreenRecordingState recording = m_contents.recordingState();
  // The bar may have given way to a whole-display recording: the tray stops it too.
  if (recording == ScreenRecordingState::recording || recording == ScreenRecordingState::paused)
    addItem(menu, menuTr("Stop Recording"), QStringLiteral("stop.circle"), [this] { m_captures.stopRecording(); });
  if (m_statusLine || recording == ScreenRecordingState::recording || recording == ScreenRecordingState::paused)
    menu->addSeparator();

  // Only keys that work from here are shown: the hot keys, which work
  // everywhere. The windows' own keys (library, settings, quit) belong to the
  // windows and do nothing in the tray.
  const auto captureItem = [&](const QString &title, const QString &symbol, CaptureHotkeyAction action,
                               std::function<void()> run) {
    QAction *item = addItem(menu, title, symbol, std::move(run));
    setGlobalKey(item, m_shortcuts.globalCaptureKey(action));
    return item;
  };
  captureItem(menuTr("Capture Fullscreen"), QStringLiteral("macwindow"), CaptureHotkeyAction::fullscreen,
              [this] { m_captures.captureFullscreen(); });
  captureItem(menuTr("Capture Window"), QStringLiteral("macwindow.on.rectangle"), CaptureHotkeyAction::window,
              [this] { m_captures.captureWindow(); });
  captureItem(menuTr("Capture Area"), QStringLiteral("rectangle.dashed"), CaptureHotkeyAction::area,
              [this] { m_captures.captureArea(); });
  captureItem(menuTr("Capture Text"), QStringLiteral("text.viewfinder"), CaptureHotkeyAction::textCapture,
              [this] { m_captures.captureText(); });
  captureItem(menuTr("Record Screen"), QStringLiteral("record.circle"), CaptureHotkeyAction::screenRecording,
              [this] { m_captures.recordScreen(); })
      ->setEnabled(m_contents.recordingState() == ScreenRecordingState::idle);
  menu->addSeparator();

  addItem(menu, menuTr("Open Library"), QStringLiteral("square.grid.2x2"), [this] { m_windows.showLibrary(std::nullopt); });
  m_projectsMenu = addSubmenu(menu, menuTr("Recordings"), QStringLiteral("film.stack"));
  fillProjectsMenu();
  m_historyMenu = addSubmenu(menu, menuTr("Recent Captures"), QStringLiteral("clock.arrow.circlepath"));
  m_textsMenu = addSubmenu(menu, menuTr("Recent Texts"), QStringLiteral("text.viewfinder"));
  fillHistoryMenus();
  addItem(menu, menuTr("Open Screenshots Folder"), QStringLiteral("folder"), [this] { openScreenshotsFolder(); });

  setGlobalKey(addItem(menu, menuTr("Open Side Panel"), QStringLiteral("sidebar.right"), [this] { m_windows.openSidePanel(); }),
               m_shortcuts.globalPanelKey());
  const bool pobo = poboEnabled();
  addItem(menu, pobo ? menuTr("Hide Pobo") : menuTr("Show Pobo"),
          pobo ? QStringLiteral("eye.slash") : QStringLiteral("face.smiling"), [this] { togglePobo(); });
  addItem(menu, menuTr("Settings…"), QStringLiteral("gearshape"), [this] { m_windows.showSettings(); });
  addItem(menu, menuTr("Check for Updates…"), QStringLiteral("arrow.down.circle"), [this] { m_windows.checkForUpdates(); })
      ->setEnabled(m_windows.canCheckForUpdates());

  menu->addSeparator();
  addItem(menu, menuTr("Quit Glimmora"), QStringLiteral("power"), [this] { Q_EMIT quitRequested(); });
}

void MenuBarView::refreshHistory() {
  if (!m_historyMenu) {
    rebuild();
    return;
  }
  emptySubmenu(m_historyMenu);
  emptySubmenu(m_textsMenu);
  fillHistoryMenus();
}

void MenuBarView::refreshProjects() {
  if (!m_projectsMenu) {
    rebuild();
    return;
  }
  emptySubmenu(m_projectsMenu);
  fillProjectsMenu();
}

void MenuBarView::fillHistoryMenus() {
  const auto history = m_contents.historyItems();
  fillHistoryMenu(history);
  fillTextsMenu(history);
}

void MenuBarView::fillProjectsMenu() {
  QMenu *submenu = m_projectsMenu;
  const QList<RecordingProjectSummary> projects = m_contents.projects();
  if (projects.isEmpty()) {
    addGreyedText(submenu, menuTr("No recordings"));
  } else {
    for (const RecordingProjectSummary &project : projects.mid(0, 8)) {
      QAction *item = submenu->addAction(plainMenuText(projectMenuTitle(project)));
      const QUrl folder = project.session.directoryURL;
      connect(item, &QAction::triggered, this, [this, folder] {
        m_contents.reloadProjects();
        m_windows.openProject(folder);
      });
    }
    submenu->addSeparator();
  }
  addItem(submenu, menuTr("Show All Recordings…"), QStringLiteral("square.grid.2x2"),
          [this] { m_windows.showLibrary(CaptureLibraryFilter::recordings); });
}

void MenuBarView::fillHistoryMenu(const std::optional<QList<ScreenshotHistoryItem>> &history) {
  QMenu *submenu = m_historyMenu;
  const QList<ScreenshotHistoryItem> recent = history ? history->mid(0, 5) : QList<ScreenshotHistoryItem>();
  if (!history) {
    // Filled in once the history is read.
  } else if (recent.isEmpty()) {
    addGreyedText(submenu, menuTr("No captures"));
  } else {
    const QStringList titles = historyMenuTitles(recent);
    for (qsizetype i = 0; i < recent.size(); ++i) {
      const ScreenshotHistoryItem &record = recent[i];
      QAction *item = submenu->addAction(plainMenuText(titles[i]));
      connect(item, &QAction::triggered, this, [this, record] { m_windows.showHistoryPreview(record); });
    }
    submenu->addSeparator();
  }
  addItem(submenu, menuTr("Show All Captures…"), QStringLiteral("rectangle.stack"),
          [this] { m_windows.showLibrary(CaptureLibraryFilter::all); });
}

void MenuBarView::fillTextsMenu(const std::optional<QList<ScreenshotHistoryItem>> &history) {
  QMenu *submenu = m_textsMenu;
  QList<QString> texts;
  for (const ScreenshotHistoryItem &record : history ? *history : QList<ScreenshotHistoryItem>()) {
    if (!record.capturedText) continue;
    texts << *record.capturedText;
    if (texts.size() == 8) break;
  }
  if (!history) {
    // Filled in once the history is read.
  } else if (texts.isEmpty()) {
    addGreyedText(submenu, menuTr("No captured texts"));
  } else {
    for (const QString &text : texts) {
      QAction *item = submenu->addAction(plainMenuText(CapturedText::summary(text, 34)));
      connect(item, &QAction::triggered, this, [this, text] { m_desktop.copyText(text); });
    }
    submenu->addSeparator();
  }
  addItem(submenu, menuTr("Show All Texts…"), QStringLiteral("text.viewfinder"),
          [this] { m_windows.showLibrary(CaptureLibraryFilter::texts); });
}

QString MenuBarView::projectMenuTitle(const RecordingProjectSummary &project) {
  QString name = project.displayName;
  if (Graphemes::count(name) >= 35) name = Graphemes::prefix(name, 33) + QChar(0x2026);
  return project.hasUnsavedDraft ? name + menuTr(" - Unsaved") : name;
}

QString MenuBarView::historyMenuTitle(const ScreenshotHistoryItem &item) {
  const QString name = item.shownName();
  if (Graphemes::count(name) <= 30) return name;
  // Read as a file path: the last component, split at its last dot.
  const QStringList components = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QString last = components.isEmpty() ? name : components.last();
  const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
  const bool hasExtension = dot >= 0 && dot + 1 < last.size();
  const QString extensionPart = hasExtension ? last.mid(dot) : QString();
  const QString base = hasExtension ? last.left(dot) : last;
  qsizetype keep = 30 - Graphemes::count(extensionPart) - 3;
  if (keep < 9) keep = 8;
  return Graphemes::prefix(base, keep) + QChar(0x2026) + extensionPart;
}

QString MenuBarView::openFolderErrorDetail(const QString &directory, const std::optional<QString> &errorDescription) {
  if (errorDescription)
    return menuTr("%1\n\nChoose another export folder in Settings, or make room for this one:\n%2")
        .arg(*errorDescription, directory);
  return menuTr("No file manager is set up to open it. Open this folder with the one you use, or copy its path:\n%1")
      .arg(directory);
}

QStringList MenuBarView::historyMenuTitles(const QList<ScreenshotHistoryItem> &items) {
  QStringList titles;
  for (const ScreenshotHistoryItem &item : items) titles << historyMenuTitle(item);
  QStringList result = titles;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (titles.count(titles[i]) < 2) continue;
    const ScreenshotHistoryItem &item = items[i];
    QString origin;
    if (item.source && !item.source->appName.trimmed().isEmpty())
      origin = Graphemes::prefix(item.source->appName.trimmed(), 20);
    else if (item.kind == PreviewMediaKind::video)
      origin = menuTr("Recording");
    else if (item.capturedText)
      origin = menuTr("Text");
    else
      origin = menuTr("Screenshot");
    result[i] = origin + QStringLiteral(" · ") + menuTimeOfDay(item.createdAt);
  }
  return result;
}

void MenuBarView::openScreenshotsFolder() {
  const QString directory = GlimmoraPreferences::exportDirectory(m_defaults);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(directory).toStdString()), error);
  if (error) {
    m_desktop.showOpenScreenshotsFolderError(directory, QString::fromStdString(error.message()));
    return;
  }
  if (!m_desktop.openFolder(QUrl::fromLocalFile(directory))) m_desktop.showOpenScreenshotsFolderError(directory, std::nullopt);
}

bool MenuBarView::poboEnabled() const {
  const std::optional<QJsonValue> value = m_defaults.object(PoboPreferences::kEnabled);
  return value ? UserDefaults::boolFromValue(*value) : true;
}

void MenuBarView::togglePobo() {
  m_defaults.setBool(PoboPreferences::kEnabled, !poboEnabled());
}
