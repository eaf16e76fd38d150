#include "MenuBarView.h"

#include "app/MenuSymbol.h"
#include "capture/CaptureCoordinator.h"
#include "capture/CapturedText.h"
#include "capture/GlimmoraPreferences.h"
#include "capture/ScreenshotHistoryStore.h"
#include "mascot/widgets/PoboHost.h"
#include "platform/Graphemes.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingBarPresenter.h"
#include "settings/SettingsWindowController.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "ui/FailureAlert.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>

#include <filesystem>
#include <system_error>

namespace {

const QString kPoboEnabled = QStringLiteral("poboEnabled");
const QString kSymbolProperty = QStringLiteral("systemSymbol");

QString menuTr(const char *text) { return QCoreApplication::translate("MenuBarView", text); }

// Outside text as a menu shows it: "&" is no mnemonic, a tab no shortcut column.
QString plainMenuText(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QAction *addItem(QMenu *menu, const QString &title, const QString &symbol, std::function<void()> action) {
  QAction *item = menu->addAction(menuSymbol(symbol), title);
  item->setProperty(kSymbolProperty.toLatin1().constData(), symbol);
  QObject::connect(item, &QAction::triggered, menu, std::move(action));
  return item;
}

void addGreyedText(QMenu *menu, const QString &text) { menu->addAction(text)->setEnabled(false); }

QMenu *addSubmenu(QMenu *menu, const QString &title, const QString &symbol) {
  QMenu *submenu = menu->addMenu(menuSymbol(symbol), title);
  submenu->menuAction()->setProperty(kSymbolProperty.toLatin1().constData(), symbol);
  return submenu;
}

void runOpenFolderErrorAlert(const QString &directory, const std::optional<QString> &errorDescription) {
  QMessageBox box(QMessageBox::NoIcon, QString(), menuTr("Could not open screenshots folder."), QMessageBox::Ok);
  FailureAlert::useWarningSymbol(box);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(errorDescription.value_or(directory));
  box.exec();
}

}  // namespace

MenuBarView::MenuBarView(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_menu(std::make_unique<QMenu>()) {
  services.historyItems = [] { return ScreenshotHistoryStore::shared().items(); };
  services.projects = [] { return RecordingProjectStore::shared().projects(); };
  services.recordingState = [] { return ScreenRecordingManager::shared().state(); };
  // The composition root installs the updater's; none can start before that.
  services.canCheckForUpdates = [] { return false; };
  services.refreshStores = [] {
    ScreenshotHistoryStore::shared().load();
    RecordingProjectStore::shared().reload();
  };
  // The coordinator's entries start their road and return at once.
  services.captureFullscreen = [] { CaptureCoordinator::shared().captureFullscreen(); };
  services.captureWindow = [] { CaptureCoordinator::shared().captureWindow(); };
  services.captureArea = [] { CaptureCoordinator::shared().captureArea(); };
  services.captureText = [] { CaptureCoordinator::shared().captureText(); };
  services.recordScreen = [] { RecordingBarPresenter::shared().showPicker(); };
  services.showLibrary = [](std::optional<CaptureLibraryFilter> filter) { CaptureLibraryModel::shared().show(filter); };
  services.reloadProjects = [] { RecordingProjectStore::shared().reload(); };
  services.projectOpener = [] { return RecordingProjectOpener::shared().openHandler; };
  services.showHistoryPreview = [](const ScreenshotHistoryItem &item) {
    const PreviewMediaKind kind = item.kind == PreviewMediaKind::video ? PreviewMediaKind::video : PreviewMediaKind::image;
    CaptureShelf::shared().show(ScreenshotHistoryStore::shared().url(item), kind);
    CaptureShelfPresenter::shared().show(CaptureCoordinator::shared().services.activeDisplayID(false));
  };
  services.copyText = [](const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
  };
  services.openFolder = [](const QUrl &folder) { return QDesktopServices::openUrl(folder); };
  services.showOpenScreenshotsFolderError = &runOpenFolderErrorAlert;
  services.openSidePanel = [] { PoboHost::shared().openPanel(); };
  services.showSettings = [] { SettingsWindowController::show(SettingsTab::general); };
  services.checkForUpdates = [] {};

  connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == kPoboEnabled) rebuild();
  });
  connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
    if (services.refreshStores) services.refreshStores();
  });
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
    menu->addSeparator();
  }

  addItem(menu, menuTr("Capture Fullscreen"), QStringLiteral("macwindow"), [this] { services.captureFullscreen(); });
  addItem(menu, menuTr("Capture Window"), QStringLiteral("macwindow.on.rectangle"), [this] { services.captureWindow(); });
  addItem(menu, menuTr("Capture Area"), QStringLiteral("rectangle.dashed"), [this] { services.captureArea(); });
  addItem(menu, menuTr("Capture Text"), QStringLiteral("text.viewfinder"), [this] { services.captureText(); });
  addItem(menu, menuTr("Record Screen"), QStringLiteral("record.circle"), [this] { services.recordScreen(); })
      ->setEnabled(services.recordingState() == ScreenRecordingState::idle);
  menu->addSeparator();

  QAction *library = addItem(menu, menuTr("Open Library"), QStringLiteral("square.grid.2x2"),
                             [this] { services.showLibrary(std::nullopt); });
  library->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  addProjectsMenu();
  addHistoryMenu();
  addTextsMenu();
  addItem(menu, menuTr("Open Screenshots Folder"), QStringLiteral("folder"), [this] { openScreenshotsFolder(); });

  addItem(menu, menuTr("Open Side Panel"), QStringLiteral("sidebar.right"), [this] { services.openSidePanel(); });
  const bool pobo = poboEnabled();
  addItem(menu, pobo ? menuTr("Hide Pobo") : menuTr("Show Pobo"),
          pobo ? QStringLiteral("eye.slash") : QStringLiteral("face.smiling"), [this] { togglePobo(); });
  QAction *settings = addItem(menu, menuTr("Settings…"), QStringLiteral("gearshape"), [this] { services.showSettings(); });
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  addItem(menu, menuTr("Check for Updates…"), QStringLiteral("arrow.down.circle"), [this] { services.checkForUpdates(); })
      ->setEnabled(services.canCheckForUpdates());

  menu->addSeparator();
  QAction *quit = addItem(menu, menuTr("Quit Glimmora"), QStringLiteral("power"), [this] { Q_EMIT quitRequested(); });
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MenuBarView::addProjectsMenu() {
  QMenu *submenu = addSubmenu(m_menu.get(), menuTr("Recordings"), QStringLiteral("film.stack"));
  const QList<RecordingProjectSummary> projects = services.projects();
  if (projects.isEmpty()) {
    addGreyedText(submenu, menuTr("No recordings"));
  } else {
    for (const RecordingProjectSummary &project : projects.mid(0, 8)) {
      QAction *item = submenu->addAction(plainMenuText(projectMenuTitle(project)));
      const QUrl folder = project.session.directoryURL;
      connect(item, &QAction::triggered, this, [this, folder] {
        services.reloadProjects();
        if (const auto opener = services.projectOpener()) opener(folder);
      });
    }
    submenu->addSeparator();
  }
  addItem(submenu, menuTr("Show All Recordings…"), QStringLiteral("square.grid.2x2"),
          [this] { services.showLibrary(CaptureLibraryFilter::recordings); });
}

void MenuBarView::addHistoryMenu() {
  QMenu *submenu = addSubmenu(m_menu.get(), menuTr("Recent Captures"), QStringLiteral("clock.arrow.circlepath"));
  const QList<ScreenshotHistoryItem> recent = services.historyItems().mid(0, 5);
  if (recent.isEmpty()) {
    addGreyedText(submenu, menuTr("No captures"));
  } else {
    for (const ScreenshotHistoryItem &record : recent) {
      QAction *item = submenu->addAction(plainMenuText(historyMenuTitle(record)));
      connect(item, &QAction::triggered, this, [this, record] { services.showHistoryPreview(record); });
    }
    submenu->addSeparator();
  }
  addItem(submenu, menuTr("Show All Captures…"), QStringLiteral("rectangle.stack"),
          [this] { services.showLibrary(CaptureLibraryFilter::all); });
}

void MenuBarView::addTextsMenu() {
  QMenu *submenu = addSubmenu(m_menu.get(), menuTr("Recent Texts"), QStringLiteral("text.viewfinder"));
  QList<QString> texts;
  for (const ScreenshotHistoryItem &record : services.historyItems()) {
    if (!record.capturedText) continue;
    texts << *record.capturedText;
    if (texts.size() == 8) break;
  }
  if (texts.isEmpty()) {
    addGreyedText(submenu, menuTr("No captured texts"));
  } else {
    for (const QString &text : texts) {
      QAction *item = submenu->addAction(plainMenuText(CapturedText::summary(text, 34)));
      connect(item, &QAction::triggered, this, [this, text] { services.copyText(text); });
    }
    submenu->addSeparator();
  }
  addItem(submenu, menuTr("Show All Texts…"), QStringLiteral("text.viewfinder"),
          [this] { services.showLibrary(CaptureLibraryFilter::texts); });
}

QString MenuBarView::projectMenuTitle(const RecordingProjectSummary &project) {
  QString name = project.displayName;
  if (Graphemes::count(name) >= 35) name = Graphemes::prefix(name, 33) + QChar(0x2026);
  return project.hasUnsavedDraft ? name + menuTr(" - Unsaved") : name;
}

QString MenuBarView::historyMenuTitle(const ScreenshotHistoryItem &item) {
  const QString name = item.displayName.value_or(item.fileName);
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

void MenuBarView::openScreenshotsFolder() {
  const QString directory = GlimmoraPreferences::exportDirectory(m_defaults);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(directory).toStdString()), error);
  if (error) {
    services.showOpenScreenshotsFolderError(directory, QString::fromStdString(error.message()));
    return;
  }
  if (!services.openFolder(QUrl::fromLocalFile(directory))) services.showOpenScreenshotsFolderError(directory, std::nullopt);
}

bool MenuBarView::poboEnabled() const {
  const std::optional<QJsonValue> value = m_defaults.object(kPoboEnabled);
  return value ? UserDefaults::boolFromValue(*value) : true;
}

void MenuBarView::togglePobo() {
  // The mascot host follows the setting once it exists.
  PoboHost::shared();
  m_defaults.setBool(kPoboEnabled, !poboEnabled());
}
