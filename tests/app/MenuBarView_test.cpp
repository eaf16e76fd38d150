#include "app/MenuBarExtra.h"
#include "app/MenuBarView.h"
#include "app/StoreMenuContents.h"

#include "capture/ScreenshotHistoryStore.h"
#include "support/FakeEditDocumentNormalizer.h"
#include "support/FakeRecordingPorts.h"
#include "support/StillsOnlyRecordings.h"
#include "support/FakeAppServices.h"
#include "support/FakeRecordingServices.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingProjectStore.h"
#include "recording/ScreenRecordingManager.h"
#include "support/TestEnvironment.h"
#include "ui/SymbolImage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

// One line per menu entry: "---" for a separator, "(title)" for a greyed
// entry, "title >" for a submenu.
QStringList entries(const QMenu *menu) {
  QStringList lines;
  for (const QAction *action : menu->actions()) {
    if (action->isSeparator())
      lines << QStringLiteral("---");
    else if (action->menu())
      lines << action->text() + QStringLiteral(" >");
    else if (!action->isEnabled())
      lines << QLatin1Char('(') + action->text() + QLatin1Char(')');
    else
      lines << action->text();
  }
  return lines;
}

QAction *find(const QMenu *menu, const QString &text) {
  for (QAction *action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

QMenu *submenu(const QMenu *menu, const QString &title) {
  QAction *action = find(menu, title);
  return action ? action->menu() : nullptr;
}

ScreenshotHistoryItem record(const QString &fileName, std::optional<QString> displayName = std::nullopt,
                             std::optional<QString> capturedText = std::nullopt) {
  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  item.fileName = fileName;
  item.displayName = std::move(displayName);
  item.capturedText = std::move(capturedText);
  return item;
}

RecordingProjectSummary project(const QString &name, bool unsaved = false) {
  RecordingProjectSummary summary;
  summary.session.directoryURL = QUrl::fromLocalFile(QStringLiteral("/projects/") + name + QStringLiteral(".glimmora-rec"));
  summary.displayName = name;
  summary.hasUnsavedDraft = unsaved;
  return summary;
}

class TrayMenu : public testing::Test {
protected:
  TrayMenu()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/") +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name())),
        view(defaults, fakes.collaborators()) {
    // The registered hot keys: Ctrl+Alt+1 to 5 and the side panel's Ctrl+Alt+6.
    captureKeys = {{CaptureHotkeyAction::fullscreen, ctrlAlt(18)}, {CaptureHotkeyAction::window, ctrlAlt(19)},
                   {CaptureHotkeyAction::area, ctrlAlt(20)},       {CaptureHotkeyAction::screenRecording, ctrlAlt(21)},
                   {CaptureHotkeyAction::textCapture, ctrlAlt(23)}};
    panelKey = ctrlAlt(22);
  }

  static HotkeyShortcut ctrlAlt(qint64 keyCode) {
    using Modifiers = HotkeyShortcut::Modifiers;
    return HotkeyShortcut{Modifiers{Modifiers::command | Modifiers::option}, keyCode};
  }

  QMenu *built() {
    view.rebuild();
    return view.menu();
  }

  UserDefaults defaults;
  testsupport::FakeMenu fakes;
  MenuBarView view;
  // What the fakes read, and the commands they log.
  QList<ScreenshotHistoryItem> &history = fakes.contents.history;
  QList<RecordingProjectSummary> &projects = fakes.contents.recordingProjects;
  ScreenRecordingState &state = fakes.contents.state;
  bool &canCheck = fakes.commands.canCheck;
  bool &openSucceeds = fakes.desktop.opensFolders;
  QStringList &log = fakes.log;
  std::map<CaptureHotkeyAction, HotkeyShortcut> &captureKeys = fakes.shortcuts.captureKeys;
  std::optional<HotkeyShortcut> &panelKey = fakes.shortcuts.panelKey;
};

TEST_F(TrayMenu, HoldsEveryCommandInItsFourGroups) {
  QMenu *menu = built();
  EXPECT_EQ(entries(menu),
            (QStringList{"Capture Fullscreen", "Capture Window", "Capture Area", "Capture Text", "Record Screen", "---",
                         "Open Library", "Recordings >", "Recent Captures >", "Recent Texts >", "Open Screenshots Folder",
                         "Open Side Panel", "Hide Pobo", "Settings…", "(Check for Updates…)", "---", "Quit Glimmora"}));
  QStringList symbols;
  for (const QAction *action : menu->actions())
    if (!action->isSeparator()) symbols << action->property("systemSymbol").toString();
  EXPECT_EQ(symbols, (QStringList{"macwindow", "macwindow.on.rectangle", "rectangle.dashed", "text.viewfinder",
                                  "record.circle", "square.grid.2x2", "film.stack", "clock.arrow.circlepath",
                                  "text.viewfinder", "folder", "sidebar.right", "eye.slash", "gearshape",
                                  "arrow.down.circle", "power"}));
  // Every item carries a drawn symbol, so the icon column is even.
  for (const QAction *action : menu->actions()) {
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    }
  }
  for (const QString &symbol : symbols) EXPECT_TRUE(SymbolImage::contains(symbol)) << symbol.toStdString();

  canCheck = true;
  EXPECT_TRUE(find(built(), QStringLiteral("Check for Updates…"))->isEnabled());
}

// Beside an item stands only a key that works from anywhere: the capture hot
// keys and the side panel's, as registered. The windows' own keys (library,
// settings, quit) do nothing from the tray and are not shown.
TEST_F(TrayMenu, ShowsTheGlobalKeysAndNoWindowKeys) {
  auto keys = [](QMenu *menu) {
    QStringList lines;
    for (const QAction *action : menu->actions())
      if (!action->isSeparator() && !action->shortcut().isEmpty())
        lines << action->text() + QLatin1Char(' ') + action->shortcut().toString(QKeySequence::NativeText);
    return lines;
  };
  EXPECT_EQ(keys(built()), (QStringList{"Capture Fullscreen Ctrl+Alt+1", "Capture Window Ctrl+Alt+2", "Capture Area Ctrl+Alt+3",
                                        "Capture Text Ctrl+Alt+5", "Record Screen Ctrl+Alt+4", "Open Side Panel Ctrl+Alt+6"}));
  // A changed key shows as it is stored; one that is not registered, not at all.
  using Modifiers = HotkeyShortcut::Modifiers;
  captureKeys[CaptureHotkeyAction::area] = HotkeyShortcut{Modifiers{Modifiers::control | Modifiers::shift}, 0};
  captureKeys.erase(CaptureHotkeyAction::window);
  panelKey.reset();
  EXPECT_EQ(keys(built()), (QStringList{"Capture Fullscreen Ctrl+Alt+1", "Capture Area Meta+Shift+A", "Capture Text Ctrl+Alt+5",
                                        "Record Screen Ctrl+Alt+4"}));
}

TEST_F(TrayMenu, EmptySubmenusSayNothingIsThereWithoutASeparator) {
  QMenu *menu = built();
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recordings"))), (QStringList{"(No recordings)", "Show All Recordings…"}));
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recent Captures"))), (QStringList{"(No captures)", "Show All Captures…"}));
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recent Texts"))), (QStringList{"(No captured texts)", "Show All Texts…"}));
}

// While the history is read the menu neither waits for it nor says it is empty.
TEST_F(TrayMenu, HistorySubmenusWaitForTheReadWithoutClaimingNothingIsThere) {
  fakes.contents.historyRead = false;
  history = {record(QStringLiteral("first.png"))};
  history[0].capturedText = QStringLiteral("some words");
  QMenu *menu = built();
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recent Captures"))), (QStringList{"Show All Captures…"}));
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recent Texts"))), (QStringList{"Show All Texts…"}));
  fakes.contents.historyRead = true;
  menu = built();
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recent Captures"))), (QStringList{"first.png", "---", "Show All Captures…"}));
  EXPECT_EQ(entries(submenu(menu, QStringLiteral("Recent Texts"))), (QStringList{"some words", "---", "Show All Texts…"}));
}

TEST_F(TrayMenu, RecentCapturesShowTheFirstFiveWithShortenedNames) {
  history = {record(QStringLiteral("Glimmora_2024-05-01-10-00-00.png")),           // 32: 23 + … + .png
             record(QStringLiteral("exactly-thirty-characters!.png")),             // 30: whole
             record(QStringLiteral("a-long-name-without-any-extension-at-all")),   // 27 + …
             record(QStringLiteral("shot.png"), QStringLiteral("Renamed & kept in the library for later")),
             record(QStringLiteral("base.extension-of-nineteen-chars")),            // keeps 8 characters of the base
             record(QStringLiteral("sixth.png")), record(QStringLiteral("seventh.png"))};
  history[3].kind = PreviewMediaKind::image;
  QMenu *recent = submenu(built(), QStringLiteral("Recent Captures"));
  EXPECT_EQ(entries(recent), (QStringList{"Glimmora_2024-05-01-10-….png", "exactly-thirty-characters!.png",
                                          "a-long-name-without-any-ext…", "Renamed && kept in the libra…",
                                          "base….extension-of-nineteen-chars", "---", "Show All Captures…"}));
  EXPECT_EQ(MenuBarView::historyMenuTitle(history[0]), QStringLiteral("Glimmora_2024-05-01-10-….png"));
}

// Captures named alike (a burst of captures within a minute) are told apart
// by the application they came from and their time; distinct names stay.
TEST_F(TrayMenu, RecentCapturesNamedAlikeShowTheirSourceAndTime) {
  const QDateTime base = QDateTime(QDate(2026, 12, 17), QTime(0, 41, 27));
  for (int i = 0; i < 4; ++i) {
    ScreenshotHistoryItem item = record(QStringLiteral("Glimmora_2026-12-17-00-41-%1.png").arg(27 + 3 * i));
    item.createdAt = base.addSecs(3 * i);
    if (i < 2) item.source = CaptureSource{std::nullopt, QStringLiteral("Firefox"), std::nullopt};
    history << item;
  }
  history << record(QStringLiteral("Invoice.png"));
  const QStringList titles = MenuBarView::historyMenuTitles(history);
  ASSERT_EQ(titles.size(), 5);
  EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), 5) << titles.join(u'|').toStdString();
  EXPECT_TRUE(titles[0].startsWith(QStringLiteral("Firefox · "))) << titles[0].toStdString();
  EXPECT_TRUE(titles[0].contains(QStringLiteral(":27"))) << titles[0].toStdString();
  EXPECT_TRUE(titles[2].startsWith(QStringLiteral("Screenshot · "))) << titles[2].toStdString();
  EXPECT_EQ(titles[4], QStringLiteral("Invoice.png"));
  EXPECT_EQ(entries(submenu(built(), QStringLiteral("Recent Captures"))).mid(0, 5), titles);
}

TEST(TrayMenuFolderError, SaysWhatToDoWithThePath) {
  const QString folder = QStringLiteral("/home/me/Pictures/Glimmora");
  const QString noManager = MenuBarView::openFolderErrorDetail(folder, std::nullopt);
  EXPECT_TRUE(noManager.contains(folder));
  EXPECT_TRUE(noManager.contains(QStringLiteral("file manager")));
  const QString refused = MenuBarView::openFolderErrorDetail(folder, QStringLiteral("Permission denied"));
  EXPECT_TRUE(refused.startsWith(QStringLiteral("Permission denied")));
  EXPECT_TRUE(refused.contains(QStringLiteral("Settings")));
  EXPECT_TRUE(refused.contains(folder));
}

struct TitleCase {
  const char *name;
  QString fileName;
  QString title;
};

class HistoryTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(HistoryTitles, KeepTheExtensionOfLongNames) {
  EXPECT_EQ(MenuBarView::historyMenuTitle(record(GetParam().fileName)), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryTitles,
    testing::Values(
        TitleCase{"thirty_whole", QStringLiteral("abcdefghijklmnopqrstuvwxyz.png"), QStringLiteral("abcdefghijklmnopqrstuvwxyz.png")},
        TitleCase{"thirty_two_png", QStringLiteral("abcdefghijklmnopqrstuvwxyz12.png"),
                  QStringLiteral("abcdefghijklmnopqrstuvw….png")},
        TitleCase{"no_extension", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"),
                  QStringLiteral("abcdefghijklmnopqrstuvwxyz0…")},
        TitleCase{"thirty_with_extension", QStringLiteral("abcdefghijkl.0123456789abcdefg"),
                  QStringLiteral("abcdefghijkl.0123456789abcdefg")},
        TitleCase{"extension_part_of_eighteen", QStringLiteral("abcdefghijklmnop.0123456789abcdefg"),
                  QStringLiteral("abcdefghi….0123456789abcdefg")},
        TitleCase{"extension_part_of_nineteen", QStringLiteral("abcdefghijklmnop.0123456789abcdefgh"),
                  QStringLiteral("abcdefgh….0123456789abcdefgh")},
        TitleCase{"extension_part_of_twenty_five", QStringLiteral("abcdefghijklmnop.0123456789abcdefghijklmn"),
                  QStringLiteral("abcdefgh….0123456789abcdefghijklmn")},
        TitleCase{"counts_characters_not_code_units",
                  QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600abcdefghijklmnopqrstuvwx.png"),
                  QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600abcdefghijklmnopqr….png")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrayMenu, RecentTextsListTheFirstEightTextCapturesInHistoryOrder) {
  history << record(QStringLiteral("image.png"));
  history << record(QStringLiteral("empty.png"), std::nullopt, QString());
  for (int i = 1; i <= 9; ++i)
    history << record(QStringLiteral("t%1.png").arg(i), std::nullopt,
                      QStringLiteral("Text number %1 which goes on well past the limit\nsecond line").arg(i));
  QMenu *texts = submenu(built(), QStringLiteral("Recent Texts"));
  QStringList expected{QString()};
  for (int i = 1; i <= 7; ++i) expected << QStringLiteral("Text number %1 which goes on well …").arg(i);
  expected << QStringLiteral("---") << QStringLiteral("Show All Texts…");
  EXPECT_EQ(entries(texts), expected);

  texts->actions().at(1)->trigger();
  EXPECT_EQ(log.last(), QStringLiteral("copy Text number 1 which goes on well past the limit\nsecond line"));
}

TEST_F(TrayMenu, RecordingsShowTheFirstEightProjectsWithShortenedNames) {
  const QString name34 = QStringLiteral("A project name of 34 characters ok");
  const QString name35 = QStringLiteral("A project name of 35 characters, no");
  ASSERT_EQ(name34.size(), 34);
  ASSERT_EQ(name35.size(), 35);
  projects = {project(name34), project(name35), project(name35, true), project(QStringLiteral("Demo"), true)};
  for (int i = 0; i < 6; ++i) projects << project(QStringLiteral("Extra %1").arg(i));
  QMenu *recordings = submenu(built(), QStringLiteral("Recordings"));
  EXPECT_EQ(entries(recordings),
            (QStringList{name34, "A project name of 35 characters, …", "A project name of 35 characters, … - Unsaved",
                         "Demo - Unsaved", "Extra 0", "Extra 1", "Extra 2", "Extra 3", "---", "Show All Recordings…"}));
  EXPECT_EQ(MenuBarView::projectMenuTitle(project(name35, true)),
            QStringLiteral("A project name of 35 characters, … - Unsaved"));
}

TEST_F(TrayMenu, ChoosingAProjectReloadsTheListThenOpensIt) {
  projects = {project(QStringLiteral("Demo"))};
  QMenu *recordings = submenu(built(), QStringLiteral("Recordings"));
  recordings->actions().first()->trigger();
  EXPECT_EQ(log, (QStringList{"reload projects", "open /projects/Demo.glimmora-rec"}));
}

struct StateCase {
  const char *name;
  ScreenRecordingState state;
  bool enabled;
};

class TrayMenuRecordScreen : public testing::TestWithParam<StateCase> {};

TEST_P(TrayMenuRecordScreen, IsEnabledOnlyWhileIdle) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/record-") + QString::fromLatin1(GetParam().name));
  testsupport::FakeMenu fakes;
  fakes.contents.state = GetParam().state;
  MenuBarView view(defaults, fakes.collaborators());
  view.rebuild();
  EXPECT_EQ(find(view.menu(), QStringLiteral("Record Screen"))->isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayMenuRecordScreen,
                         testing::Values(StateCase{"idle", ScreenRecordingState::idle, true},
                                         StateCase{"starting", ScreenRecordingState::starting, false},
                                         StateCase{"recording", ScreenRecordingState::recording, false},
                                         StateCase{"paused", ScreenRecordingState::paused, false},
                                         StateCase{"finishing", ScreenRecordingState::finishing, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TrayMenu, ItemsRunTheirCommands) {
  history = {record(QStringLiteral("one.png"))};
  QMenu *menu = built();
  QSignalSpy quit(&view, &MenuBarView::quitRequested);
  for (const char *title : {"Capture Fullscreen", "Capture Window", "Capture Area", "Capture Text", "Record Screen",
                            "Open Library", "Open Side Panel", "Settings…", "Quit Glimmora"})
    find(menu, QString::fromUtf8(title))->trigger();
  submenu(menu, QStringLiteral("Recordings"))->actions().last()->trigger();
  submenu(menu, QStringLiteral("Recent Captures"))->actions().first()->trigger();
  submenu(menu, QStringLiteral("Recent Captures"))->actions().last()->trigger();
  submenu(menu, QStringLiteral("Recent Texts"))->actions().last()->trigger();
  EXPECT_EQ(log, (QStringList{"fullscreen", "window", "area", "text", "picker", "library -1", "side panel", "settings",
                              "library 2", "preview one.png", "library 0", "library 3"}));
  EXPECT_EQ(quit.size(), 1);
}

TEST_F(TrayMenu, HidingPoboStoresFalseAndTheItemTurnsIntoShowPobo) {
  built();
  find(view.menu(), QStringLiteral("Hide Pobo"))->trigger();
  EXPECT_EQ(defaults.storedBool(QStringLiteral("poboEnabled")), false);
  QAction *show = find(view.menu(), QStringLiteral("Show Pobo"));
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->property("systemSymbol").toString(), QStringLiteral("face.smiling"));
  show->trigger();
  EXPECT_EQ(defaults.storedBool(QStringLiteral("poboEnabled")), true);
  EXPECT_NE(find(view.menu(), QStringLiteral("Hide Pobo")), nullptr);
}

TEST_F(TrayMenu, OpeningTheScreenshotsFolderCreatesItFirst) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/exports/deep/Glimmora");
  defaults.setString(QStringLiteral("exportDirectoryPath"), folder);
  find(built(), QStringLiteral("Open Screenshots Folder"))->trigger();
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(log, QStringList{QStringLiteral("open folder ") + folder});

  log.clear();
  openSucceeds = false;
  view.openScreenshotsFolder();
  EXPECT_EQ(log, (QStringList{QStringLiteral("open folder ") + folder, QStringLiteral("alert ") + folder + QStringLiteral(" | none")}));
}

TEST_F(TrayMenu, AFolderThatCannotBeCreatedShowsTheSystemsReason) {
  const QString blocker = testsupport::sandboxHome() + QStringLiteral("/a-file");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  defaults.setString(QStringLiteral("exportDirectoryPath"), blocker + QStringLiteral("/Glimmora"));
  view.openScreenshotsFolder();
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log.first().startsWith(QStringLiteral("alert ") + blocker + QStringLiteral("/Glimmora | ")));
  EXPECT_FALSE(log.first().endsWith(QStringLiteral("| none")));
}

TEST_F(TrayMenu, TheRecordingClockLeadsTheMenuWhileRecording) {
  built();
  view.setStatusLine(QStringLiteral("Glimmora, recording 0:59"));
  EXPECT_EQ(entries(view.menu()).mid(0, 3),
            (QStringList{"(Glimmora, recording 0:59)", "---", "Capture Fullscreen"}));
  QAction *line = view.menu()->actions().first();
  view.setStatusLine(QStringLiteral("Glimmora, recording 1:00"));
  EXPECT_EQ(view.menu()->actions().first(), line);
  EXPECT_EQ(line->text(), QStringLiteral("Glimmora, recording 1:00"));
  view.setStatusLine(std::nullopt);
  EXPECT_EQ(entries(view.menu()).first(), QStringLiteral("Capture Fullscreen"));
}

// The bar may give way to a whole-display recording: the tray stops it too.
TEST_F(TrayMenu, ARunningRecordingIsStoppedFromTheMenu) {
  for (const ScreenRecordingState running : {ScreenRecordingState::recording, ScreenRecordingState::paused}) {
    state = running;
    view.setStatusLine(QStringLiteral("Glimmora, recording 0:05"));
    QMenu *menu = built();
    EXPECT_EQ(entries(menu).mid(0, 4),
              (QStringList{"(Glimmora, recording 0:05)", "Stop Recording", "---", "Capture Fullscreen"}));
    log.clear();
    find(menu, QStringLiteral("Stop Recording"))->trigger();
    EXPECT_EQ(log, QStringList{"stop"});
  }
  state = ScreenRecordingState::idle;
  view.setStatusLine(std::nullopt);
  EXPECT_EQ(find(built(), QStringLiteral("Stop Recording")), nullptr);
}

TEST_F(TrayMenu, RebuildingLeavesNoOldSubmenusBehind) {
  built();
  built();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(view.menu()->findChildren<QMenu *>().size(), 3);
}

TEST_F(TrayMenu, OpeningTheMenuRefreshesTheStores) {
  built();
  Q_EMIT view.menu()->aboutToShow();
  EXPECT_EQ(log, QStringList{"refresh"});
}

TEST_F(TrayMenu, Photograph) {
  for (int i = 0; i < 6; ++i)
    history << record(QStringLiteral("Glimmora_2024-05-0%1-10-00-00.png").arg(i + 1), std::nullopt,
                      i % 2 ? std::optional<QString>(QStringLiteral("Invoice 2024-%1: total due on receipt").arg(i))
                            : std::nullopt);
  projects = {project(QStringLiteral("Product walkthrough for the onboarding team"), true), project(QStringLiteral("Demo"))};
  state = ScreenRecordingState::recording;
  view.setStatusLine(QStringLiteral("Glimmora, recording 12:07"));
  QMenu *menu = built();
  const QString folder = testsupport::outputDir(QStringLiteral("app"));
  for (auto [widget, name] : {std::pair<QMenu *, QString>{menu, QStringLiteral("menu")},
                              {submenu(menu, QStringLiteral("Recent Captures")), QStringLiteral("menu-recent-captures")},
                              {submenu(menu, QStringLiteral("Recent Texts")), QStringLiteral("menu-recent-texts")},
                              {submenu(menu, QStringLiteral("Recordings")), QStringLiteral("menu-recordings")}}) {
    widget->adjustSize();
    const QImage image = widget->grab().toImage();
    EXPECT_GT(image.height(), 40);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
  }
}

// The tray over a history of its own and an idle recorder; its commands are logged.
class TrayExtra : public testing::Test {
protected:
  testsupport::StillsHistory stored{testsupport::sandboxHome() + QStringLiteral("/menu-history")};
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore projectStore{editDocuments};
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  testsupport::FakeRecordingServices recording;
  ScreenRecordingManager recorder{camera,           recording.desktop,      recording.shelf,
                                  recording.naming, recording.teleprompter, recording.alerts, recording.shortcutKeys, recording.defaults};
  StoreMenuContents contents{stored.store, projectStore, recorder};
  testsupport::FakeMenu fakes;
  MenuBarExtra extra{stored.store, projectStore, recorder,
                     {contents, fakes.shortcuts, fakes.commands, fakes.commands, fakes.desktop}};
};

TEST_F(TrayExtra, ALeftOrMiddleClickOnTheIconOpensTheMenu) {
  extra.setInserted(true);
  auto *tray = extra.findChild<QSystemTrayIcon *>();
  ASSERT_NE(tray, nullptr);
  for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick}) {
    Q_EMIT tray->activated(reason);
    EXPECT_TRUE(extra.menu()->isVisible()) << reason;
    extra.menu()->hide();
  }
  // A double click is no menu request.
  Q_EMIT tray->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_FALSE(extra.menu()->isVisible());
}

TEST_F(TrayExtra, ANewCaptureAppearsInTheMenuAtOnce) {
  // Built at once; the history's read, when it is in, fills it.
  ASSERT_TRUE(testsupport::waitUntil([&] { return stored.store.isLoaded(); }));
  QMenu *recent = submenu(extra.menu(), QStringLiteral("Recent Captures"));
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(entries(recent).first(), QStringLiteral("(No captures)"));
  QAction *fullscreen = find(extra.menu(), QStringLiteral("Capture Fullscreen"));
  QMenu *texts = submenu(extra.menu(), QStringLiteral("Recent Texts"));

  const QString path = testsupport::sandboxHome() + QStringLiteral("/capture.png");
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(path));
  stored.store.importScreenshot(QUrl::fromLocalFile(path), std::nullopt, std::nullopt);
  // Only the recent submenus are filled again; the rest of the menu stays.
  EXPECT_EQ(submenu(extra.menu(), QStringLiteral("Recent Captures")), recent);
  EXPECT_EQ(find(extra.menu(), QStringLiteral("Capture Fullscreen")), fullscreen);
  ASSERT_EQ(entries(recent).size(), 3);
  EXPECT_TRUE(entries(recent).first().startsWith(QStringLiteral("Glimmora_")));
  EXPECT_EQ(entries(recent).last(), QStringLiteral("Show All Captures…"));
  EXPECT_EQ(entries(texts), (QStringList{"(No captured texts)", "Show All Texts…"}));
  EXPECT_EQ(extra.statusLabel().accessibilityLabel, QStringLiteral("Glimmora"));
  // The emptied items go once control returns, never while one may be running.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(recent->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly).size(),
            recent->actions().size() + 1);  // and its own item in the menu above
}

// The lightest and darkest opaque ink of an item's symbol.
std::pair<int, int> symbolInk(const QAction *action) {
  const QImage image = action->icon().pixmap(QSize(16, 16)).toImage();
  int darkest = 255, lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 200) {
        darkest = std::min(darkest, qGray(image.pixel(x, y)));
        lightest = std::max(lightest, qGray(image.pixel(x, y)));
      }
  return {darkest, lightest};
}

// The tray host shows the menu itself, so the symbols of the menu and its
// submenus follow the appearance without the menu showing here.
TEST_F(TrayExtra, SymbolsFollowTheAppearanceWithoutTheMenuShowing) {
  extra.view().rebuild();
  const auto items = [&] {
    QMenu *captures = submenu(extra.menu(), QStringLiteral("Recent Captures"));
    return QList<QAction *>{find(extra.menu(), QStringLiteral("Capture Area")), find(extra.menu(), QStringLiteral("Recent Captures")),
                            captures ? find(captures, QStringLiteral("Show All Captures…")) : nullptr};
  };
  for (const bool dark : {true, false, true}) {
    Appearance::shared().forceDark(dark);
    for (QAction *item : items()) {
      ASSERT_NE(item, nullptr);
      const auto [darkest, lightest] = symbolInk(item);
      if (dark)
        EXPECT_GT(darkest, 180) << item->text().toStdString();
      else
        EXPECT_LT(lightest, 80) << item->text().toStdString();
    }
  }
  Appearance::shared().forceDark(std::nullopt);
}

}  // namespace
