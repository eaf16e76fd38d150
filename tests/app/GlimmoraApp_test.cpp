#include "app/GlimmoraApp.h"
#include "app/AppRecording.h"

#include "app/AppDelegate.h"
#include "app/AppNotices.h"
#include "app/MenuBarExtra.h"
#include "app/MenuBarView.h"
#include "app/MenuCaptureCommands.h"
#include "app/MenuWindowCommands.h"
#include "app/OpenedFiles.h"
#include "app/WindowOpener.h"
#include "capture/CaptureCoordinator.h"
#include "capture/CapturePreview.h"
#include "capture/HotkeyManager.h"
#include "capture/Notices.h"
#include "capture/ScreenshotHistoryStore.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppPaths.h"
#include "platform/AppWindowSharing.h"
#include "library/CaptureLibraryFiles.h"
#include "library/CaptureLibraryModel.h"
#include "settings/PoboSettingsSection.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingProjectStore.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/widgets/RecordingAreaHighlight.h"
#include "recording/widgets/RecordingAreaHighlights.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsNeighbours.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowController.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsNavigation.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/ShelfEditorOpeners.h"
#include "support/FakeNoticeSink.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"
#include "updates/SoftwareUpdater.h"
#include "updates/UpdaterManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QUrl writeFile(const QString &name, const QByteArray &bytes = "x") {
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return QUrl::fromLocalFile(path);
}

QUrl writePng(const QString &name, int side = 8) {
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::red);
  image.save(path);
  return QUrl::fromLocalFile(path);
}

}  // namespace

TEST(GlimmoraApp, ScenesHaveTheirTitlesAndSizes) {
  GlimmoraApp app;
  // A scene's size, shrunk to the screen where that is smaller, though never below the window's own minimum.
  const auto fitted = [](QSize size, QSize minimum = {}) {
    return size.boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()).expandedTo(minimum);
  };
  QWidget *library = app.windows().open(GlimmoraApp::kLibraryScene);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->windowTitle(), QStringLiteral("Glimmora Library"));
  EXPECT_EQ(library->size(), fitted(QSize(1180, 760), library->minimumSize()));
  EXPECT_EQ(app.windows().open(GlimmoraApp::kLibraryScene), library);

  QWidget *annotate = app.windows().open(GlimmoraApp::kAnnotationScene, writePng(QStringLiteral("a.png")));
  ASSERT_NE(annotate, nullptr);
  // The annotation window is named by its header: the capture it shows.
  EXPECT_EQ(annotate->windowTitle(), QStringLiteral("Screenshot[*]"));
  EXPECT_EQ(annotate->size(), fitted(QSize(1100, 760), annotate->minimumSize()));

  QDir().mkpath(testsupport::sandboxHome() + QStringLiteral("/p.glimmora-rec"));
  QWidget *studio = app.windows().open(GlimmoraApp::kStudioScene,
                                       QUrl::fromLocalFile(testsupport::sandboxHome() + QStringLiteral("/p.glimmora-rec")));
  ASSERT_NE(studio, nullptr);
  EXPECT_EQ(studio->windowTitle(), QStringLiteral("Glimmora Recording Editor"));
  EXPECT_EQ(studio->size(), fitted(QSize(1360, 860), studio->minimumSize()));
  for (QWidget *window : {library, annotate, studio}) {
    const QImage picture = window->grab().toImage();
    picture.save(testsupport::outputDir(QStringLiteral("app")) + QLatin1Char('/') + window->objectName() + QStringLiteral(".png"));
    window->close();
  }
}

TEST(GlimmoraApp, OpenedImagesOpenOnTheirCopyInTheHistory) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  const QUrl png = writePng(QStringLiteral("shot.png"));
  const qsizetype before = app.history().items().size();
  QStringList opened;
  QObject::connect(&app, &GlimmoraApp::fileOpened, [&](const QUrl &url) { opened << url.fileName(); });
  app.delegate().openFiles({png, writeFile(QStringLiteral("doc.pdf"), "%PDF-1.4"), writeFile(QStringLiteral("noext"))});
  ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() == 3; }));
  testsupport::waitUntil([] { return false; }, 100);
  const auto windows = app.windows().windows(GlimmoraApp::kAnnotationScene);
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(app.windows().window(GlimmoraApp::kAnnotationScene, png), nullptr);
  const auto items = app.history().items();
  ASSERT_EQ(items.size(), before + 1);
  EXPECT_EQ(app.windows().window(GlimmoraApp::kAnnotationScene, app.history().url(items.first())), windows.first());
  // Opened again while its editor shows, the file brings that editor forward.
  app.delegate().openFiles({png});
  ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() == 4; }));
  EXPECT_EQ(app.windows().windows(GlimmoraApp::kAnnotationScene), windows);
  EXPECT_EQ(app.history().items().size(), before + 1);
  // Once its editor is closed, it opens on a new copy.
  windows.first()->close();
  ASSERT_TRUE(testsupport::waitUntil([&] { return app.windows().windows(GlimmoraApp::kAnnotationScene).isEmpty(); }));
  app.delegate().openFiles({png});
  EXPECT_TRUE(testsupport::waitUntil([&] { return app.windows().windows(GlimmoraApp::kAnnotationScene).size() == 1; }));
  EXPECT_EQ(app.history().items().size(), before + 2);
  for (QWidget *window : app.windows().windows(GlimmoraApp::kAnnotationScene)) window->close();
}

namespace {

// The notices the application raises while the test runs.
struct RaisedNotices {
  explicit RaisedNotices(GlimmoraApp &app) : app(app) { app.notices().present(sink); }
  ~RaisedNotices() { app.notices().endPresenting(); }
  GlimmoraApp &app;
  testsupport::FakeNoticeSink sink;
  QList<Notice> &raised = sink.shown;
};

}  // namespace

// One request naming a thousand files opened a thousand windows: most of them
// on files that did not exist. Only readable images open, a bounded number of
// them, and one notice says what became of the rest.
TEST(GlimmoraApp, ARequestOfAThousandFilesOpensAtMostTheBoundAndSaysWhatItLeft) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  RaisedNotices notices(app);
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/thousand");
  QDir().mkpath(folder);
  // A few images, some files of text named as images, and names of nothing.
  QList<QUrl> urls;
  constexpr int kImages = OpenedFiles::kMaxEditorsPerRequest + 4;
  int texts = 0;
  for (int i = 0; i < 1000; ++i) {
    const QString name = QStringLiteral("thousand/file-%1.png").arg(i, 4, 10, QLatin1Char('0'));
    if (i % 80 == 3 && i / 80 < kImages) {
      urls << writePng(name, 8 + i / 80);
    } else if (i % 30 == 5) {
      urls << writeFile(name, "no picture in here");
      ++texts;
    } else {
      urls << QUrl::fromLocalFile(testsupport::sandboxHome() + QLatin1Char('/') + name);
    }
  }
  ASSERT_GT(texts, 20);
  const qsizetype before = app.history().items().size();
  int settled = 0;
  QObject::connect(&app, &GlimmoraApp::fileOpened, [&] { ++settled; });

  app.delegate().openFiles(urls);
  ASSERT_TRUE(testsupport::waitUntil([&] { return settled == 1000; }, 30000)) << settled;
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_EQ(app.windows().windows(GlimmoraApp::kAnnotationScene).size(), OpenedFiles::kMaxEditorsPerRequest);
  EXPECT_EQ(app.history().items().size(), before + OpenedFiles::kMaxEditorsPerRequest);
  ASSERT_EQ(notices.raised.size(), 1);
  EXPECT_EQ(notices.raised.first().title, QStringLiteral("I left 4 images unopened."));
  EXPECT_EQ(notices.raised.first().detail, QStringLiteral("I open %1 at a time. %2 files aren't images I can read.")
                                               .arg(OpenedFiles::kMaxEditorsPerRequest)
                                               .arg(1000 - kImages));
  for (QWidget *window : app.windows().windows(GlimmoraApp::kAnnotationScene)) window->close();
}

// Fifty requests of one image in quick succession (a second launch each)
// made fifty windows on fifty copies: they make one, on one copy, whichever
// path names the image.
TEST(GlimmoraApp, RequestsOfAnImageAlreadyOpeningOrOpenMakeOneEditor) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  RaisedNotices notices(app);
  const QUrl png = writePng(QStringLiteral("again.png"), 20);
  const QString link = testsupport::sandboxHome() + QStringLiteral("/again-link.png");
  ASSERT_TRUE(QFile::link(png.toLocalFile(), link));
  const qsizetype before = app.history().items().size();
  int settled = 0;
  QObject::connect(&app, &GlimmoraApp::fileOpened, [&] { ++settled; });
  for (int request = 0; request < 50; ++request)
    app.delegate().openFiles({request % 5 == 4 ? QUrl::fromLocalFile(link) : png});
  ASSERT_TRUE(testsupport::waitUntil([&] { return settled == 50; }, 20000));
  testsupport::waitUntil([] { return false; }, 200);
  const auto windows = app.windows().windows(GlimmoraApp::kAnnotationScene);
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(app.history().items().size(), before + 1);
  EXPECT_TRUE(notices.raised.isEmpty()) << notices.raised.first().title.toStdString();
  // One more, once it shows, changes nothing but the order of the windows.
  app.delegate().openFiles({QUrl::fromLocalFile(link)});
  ASSERT_TRUE(testsupport::waitUntil([&] { return settled == 51; }));
  EXPECT_EQ(app.windows().windows(GlimmoraApp::kAnnotationScene), windows);
  EXPECT_EQ(app.history().items().size(), before + 1);
  windows.first()->close();
}

TEST(GlimmoraApp, FilesOpenedBeforeTheScenesArriveAreReplayed) {
  GlimmoraApp app;
  const QUrl first = writePng(QStringLiteral("1.png"));
  const QUrl second = writePng(QStringLiteral("2.png"), 12);
  app.delegate().onOpenFiles = nullptr;
  app.delegate().openFiles({first});
  app.delegate().openFiles({second});
  EXPECT_TRUE(app.windows().windows(GlimmoraApp::kAnnotationScene).isEmpty());
  const qsizetype before = app.history().items().size();
  QStringList opened;
  QObject::connect(&app, &GlimmoraApp::fileOpened, [&](const QUrl &url) { opened << url.fileName(); });
  app.configurePreviewPresentation();
  EXPECT_TRUE(app.delegate().pendingOpenURLs.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() == 2; }));
  EXPECT_EQ(opened, (QStringList{QStringLiteral("1.png"), QStringLiteral("2.png")}));
  EXPECT_EQ(app.windows().windows(GlimmoraApp::kAnnotationScene).size(), 2);
  // Imported in arrival order: the newest history record is the second file's copy.
  const auto items = app.history().items();
  ASSERT_EQ(items.size(), before + 2);
  EXPECT_EQ(items.first().pixelWidth, 12);
  EXPECT_NE(app.windows().window(GlimmoraApp::kAnnotationScene,
                                 app.history().url(items.first())),
            nullptr);
  for (QWidget *window : app.windows().windows(GlimmoraApp::kAnnotationScene)) window->close();
}

TEST(GlimmoraApp, ClosuresReachTheirWindows) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  app.library().show();
  ASSERT_NE(app.windows().window(GlimmoraApp::kLibraryScene), nullptr);

  const QString project = testsupport::sandboxHome() + QStringLiteral("/Glimmora_x.glimmora-rec");
  QDir().mkpath(project);
  writeFile(QStringLiteral("Glimmora_x.glimmora-rec/screen.mov"));
  app.shelfPresenter().editors().editVideo(QUrl::fromLocalFile(project));
  EXPECT_NE(app.windows().window(GlimmoraApp::kStudioScene, QUrl::fromLocalFile(project)), nullptr);
  app.menuBarExtra().view().windows().openProject(QUrl::fromLocalFile(project));
  EXPECT_EQ(app.windows().windows(GlimmoraApp::kStudioScene).size(), 1);

  const QUrl png = writePng(QStringLiteral("c.png"));
  app.shelfPresenter().editors().annotate(png);
  EXPECT_NE(app.windows().window(GlimmoraApp::kAnnotationScene, png), nullptr);
  for (const QString &id : {GlimmoraApp::kLibraryScene, GlimmoraApp::kStudioScene, GlimmoraApp::kAnnotationScene})
    for (QWidget *window : app.windows().windows(id)) window->close();
}

TEST(GlimmoraApp, TheGeneralSettingsGetTheMascotsOwnSection) {
  GlimmoraApp app;
  const std::unique_ptr<QWidget> section(app.settings().neighbours.makeMascotSection());
  EXPECT_NE(qobject_cast<PoboSettingsSection *>(section.get()), nullptr);
}

TEST(GlimmoraApp, PreviewHandlerShowsTheShelfOnlyWhenTheCardSwitchIsOn) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  const QUrl png = writePng(QStringLiteral("p.png"));
  auto &presenter = app.shelfPresenter();
  presenter.targetDisplayID.reset();
  UserDefaults::standard().setBool(QStringLiteral("afterCapture.screenshot.showOverlay"), false);
  const Result<QUrl> stored = app.capture().preview().showPreview(png, 7u, std::nullopt);
  ASSERT_TRUE(stored.ok()) << stored.errorMessage().toStdString();
  EXPECT_TRUE(AppPaths::isInside(stored.value().toLocalFile(), AppPaths::applicationSupportDirectory() + QStringLiteral("/History")));
  // The shelf follows the capture's intake, off the caller's road: it never comes.
  EXPECT_FALSE(testsupport::waitUntil([&] { return presenter.targetDisplayID.has_value(); }, 1000));
  UserDefaults::standard().remove(QStringLiteral("afterCapture.screenshot.showOverlay"));
  EXPECT_TRUE(app.capture().preview().showPreview(png, 7u, std::nullopt).ok());
  EXPECT_TRUE(testsupport::waitUntil([&] { return presenter.targetDisplayID == 7u; }));
}

// What cannot be stored is no capture: the shelf is not shown for it.
TEST(GlimmoraApp, APreviewWhoseImportFailsReturnsTheFailureAndShowsNoShelf) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  auto &presenter = app.shelfPresenter();
  presenter.targetDisplayID.reset();
  const Result<QUrl> stored = app.capture().preview().showPreview(
      QUrl::fromLocalFile(testsupport::sandboxHome() + QStringLiteral("/vanished.png")), 7u, std::nullopt);
  ASSERT_FALSE(stored.ok());
  EXPECT_TRUE(stored.errorMessage().contains(QLatin1String("vanished.png"))) << stored.errorMessage().toStdString();
  EXPECT_FALSE(presenter.targetDisplayID.has_value()) << "the shelf is not shown for it";
}

// Opening a pipe, a device or a file no image comes near must neither hang
// the interface nor fill the disk: each is refused and opens nothing.
TEST(GlimmoraApp, FilesThatAreNoImagesAreRefusedWithoutBlocking) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/hostile");
  QDir().mkpath(folder);
  const QString pipe = folder + QStringLiteral("/pipe.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString zero = folder + QStringLiteral("/zero.png");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  const QString huge = folder + QStringLiteral("/huge.png");
  {
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(600LL * 1024 * 1024));
  }
  const qsizetype before = app.history().items().size();
  QStringList opened;
  QObject::connect(&app, &GlimmoraApp::fileOpened, [&](const QUrl &url) { opened << url.fileName(); });

  app.delegate().openFiles({QUrl::fromLocalFile(pipe), QUrl::fromLocalFile(zero), QUrl::fromLocalFile(huge)});
  ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() == 3; }, 10000));
  EXPECT_TRUE(app.windows().windows(GlimmoraApp::kAnnotationScene).isEmpty());
  EXPECT_EQ(app.history().items().size(), before);
  const QDir history(app.history().historyDirectory());
  for (const QFileInfo &file : history.entryInfoList(QDir::Files | QDir::Hidden))
    EXPECT_LT(file.size(), 1024 * 1024) << file.fileName().toStdString();
}

TEST(GlimmoraApp, FinishedRecordingIsAnnouncedEvenWithoutACard) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  UserDefaults::standard().setBool(QStringLiteral("afterCapture.recording.showOverlay"), false);
  UserDefaults::standard().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
  auto &presenter = app.shelfPresenter();
  presenter.targetDisplayID.reset();
  QSignalSpy finished(&app, &GlimmoraApp::recordingFinished);
  const QString project = testsupport::sandboxHome() + QStringLiteral("/r.glimmora-rec");
  QDir().mkpath(project);
  RecordingSession session{QUrl::fromLocalFile(project)};
  app.recording().recorder().onFinishRecording()(session, 3u);
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
  EXPECT_FALSE(presenter.targetDisplayID.has_value());
  EXPECT_TRUE(app.windows().windows(GlimmoraApp::kStudioScene).isEmpty());
}

TEST(GlimmoraApp, MenuBarIconFollowsItsSettingAndReinstallsTheClosures) {
  UserDefaults::standard().setBool(QStringLiteral("showMenuBarIcon"), false);
  GlimmoraApp app;
  app.terminate = [] {};
  QSignalSpy installs(&app.recording().recorder(), &ScreenRecordingManager::onFinishRecordingChanged);
  app.evaluateScenes();
  EXPECT_FALSE(app.menuBarExtra().isInserted());
  UserDefaults::standard().setBool(QStringLiteral("showMenuBarIcon"), true);
  EXPECT_TRUE(app.menuBarExtra().isInserted());
  EXPECT_EQ(installs.count(), 2);
}

// The quit alerts on screen, the message boxes of the application's own guard.
QList<QMessageBox *> shownQuitAlerts() {
  QList<QMessageBox *> shown;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) shown << box;
  return shown;
}

// Clicks the button titled `title` of the one quit alert on screen.
void answerQuitAlert(const QString &title) {
  const QList<QMessageBox *> shown = shownQuitAlerts();
  ASSERT_EQ(shown.size(), 1);
  for (QAbstractButton *button : shown.first()->buttons())
    if (button->text() == title) return button->click();
  ADD_FAILURE() << "no button " << title.toStdString();
}

TEST(GlimmoraApp, QuitRequestsGoThroughTheGuardOnce) {
  GlimmoraApp app;
  int quits = 0;
  app.terminate = [&] { ++quits; };
  const QUrl unsaved = writePng(QStringLiteral("unsaved.png"));
  app.shelf().add(unsaved);
  app.requestQuit();
  // A second request while the alert is up is ignored.
  app.requestQuit();
  EXPECT_EQ(shownQuitAlerts().size(), 1);
  answerQuitAlert(QStringLiteral("Cancel"));
  EXPECT_EQ(quits, 0);
  app.shelf().dismissImage(unsaved);
  app.requestQuit();
  EXPECT_EQ(quits, 1);
}

TEST(GlimmoraApp, ASystemQuitEndsTheApplicationWhileAUsersAlertWaits) {
  GlimmoraApp app;
  int quits = 0;
  app.terminate = [&] { ++quits; };
  int asked = 0;
  app.shelf().add(writePng(QStringLiteral("unsaved-a.png")));
  app.shelf().add(writePng(QStringLiteral("unsaved-b.png")));
  app.confirmEditorWindows = [&](std::function<void(bool)>) { ++asked; };
  app.requestQuit();
  ASSERT_EQ(shownQuitAlerts().size(), 1);
  app.requestSystemQuit();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(asked, 0) << "editor windows are not asked on the system's quit";
  answerQuitAlert(QStringLiteral("Quit Anyway"));
  EXPECT_EQ(quits, 1) << "the overtaken alert's answer quits nothing";
}

TEST(GlimmoraApp, EditorWindowsAreAskedLastAndCanKeepTheApplicationRunning) {
  GlimmoraApp app;
  int quits = 0;
  app.terminate = [&] { ++quits; };
  QList<bool> answers{false, true};
  int asked = 0;
  app.confirmEditorWindows = [&](std::function<void(bool)> done) {
    ++asked;
    done(answers.takeFirst());
  };
  app.requestQuit();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(quits, 0);
  app.requestQuit();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(quits, 1);

  // A quit the shell's own guard refuses never reaches the windows.
  app.shelf().add(writePng(QStringLiteral("unsaved-a.png")));
  app.shelf().add(writePng(QStringLiteral("unsaved-b.png")));
  app.requestQuit();
  answerQuitAlert(QStringLiteral("Cancel"));
  EXPECT_EQ(asked, 2);
}

TEST(GlimmoraApp, TheUpdaterReachesTheTrayMenuAndTheSettings) {
  GlimmoraApp app;
  EXPECT_EQ(app.settings().updater, &app.updater());
  // The menu is built with the tray icon, as the launch inserts it.
  app.evaluateScenes();
  MenuBarView &menu = app.menuBarExtra().view();
  QAction *check = nullptr;
  const auto findCheck = [&] {
    check = nullptr;
    for (QAction *action : menu.menu()->actions())
      if (action->text() == QStringLiteral("Check for Updates…")) check = action;
    return check != nullptr;
  };
  ASSERT_TRUE(findCheck());
  EXPECT_FALSE(check->isEnabled());
  // The built-in feed is https, so the updater starts; nothing goes online
  // until a check or the user's yes to automatic checks.
  app.updater().start();
  ASSERT_TRUE(findCheck());
  EXPECT_TRUE(check->isEnabled());
  EXPECT_FALSE(app.updater().automaticallyChecksForUpdates());
  EXPECT_FALSE(app.updater().updater().isBusy());
}

// The application's one exclusion takes the windows that mark themselves as
// they show, and follows the setting as it changes.
TEST(GlimmoraApp, ItsCaptureExclusionTakesMarkedWindowsAndFollowsTheSetting) {
  GlimmoraApp app;
  PreviewWindowCaptureExclusion &exclusion = app.captureExclusion();
  QDialog dialog;
  QMenu menu;
  menu.addAction(QStringLiteral("Copy"));
  QWidget unmarked;
  AppWindowSharing::markOwnWindow(&dialog);
  AppWindowSharing::markOwnWindow(&menu);
  dialog.show();
  menu.show();
  unmarked.show();
  EXPECT_EQ(exclusion.sharingType(&dialog), PreviewWindowCaptureExclusion::SharingType::none);
  EXPECT_EQ(exclusion.sharingType(&menu), PreviewWindowCaptureExclusion::SharingType::none);
  EXPECT_FALSE(exclusion.sharingType(&unmarked).has_value());
  UserDefaults::standard().setBool(AppWindowSharing::kIncludeInCapturesKey, true);
  EXPECT_EQ(exclusion.sharingType(&dialog), PreviewWindowCaptureExclusion::SharingType::readOnly);
  UserDefaults::standard().setBool(AppWindowSharing::kIncludeInCapturesKey, false);
  EXPECT_EQ(exclusion.sharingType(&menu), PreviewWindowCaptureExclusion::SharingType::none);
}

// Each editor window the application opens holds its file open for the
// library, which then refuses to move it to the Trash, until the window closes.
TEST(GlimmoraApp, AnOpenEditorWindowHoldsItsFileForTheLibrary) {
  GlimmoraApp app;
  const QString project = testsupport::sandboxHome() + QStringLiteral("/held.glimmora-rec");
  QDir().mkpath(project);
  const QUrl image = writePng(QStringLiteral("held.png"));
  for (const auto &[scene, url] : {std::pair{GlimmoraApp::kStudioScene, QUrl::fromLocalFile(project)},
                                   std::pair{GlimmoraApp::kAnnotationScene, image}}) {
    EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(url)) << scene.toStdString();
    QWidget *window = app.windows().open(scene, url);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->isVisible(); }));
    EXPECT_TRUE(CaptureLibraryOpenEditors::isEditing(url)) << scene.toStdString();
    window->close();
    EXPECT_FALSE(CaptureLibraryOpenEditors::isEditing(url)) << scene.toStdString();
  }
}

TEST(GlimmoraApp, TheTrayMenuOpensTheApplicationsOwnLibraryAndSettings) {
  QPointer<QWidget> settingsWindow;
  {
    GlimmoraApp app;
    app.configurePreviewPresentation();
    MenuWindowCommands &menu = app.menuBarExtra().view().windows();
    menu.showLibrary(CaptureLibraryFilter::texts);
    ASSERT_NE(app.windows().window(GlimmoraApp::kLibraryScene), nullptr);
    EXPECT_EQ(app.library().scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
    app.settings().navigation.setSelectedTab(SettingsTab::video);
    menu.showSettings();
    settingsWindow = app.settingsWindow().window();
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_EQ(app.settings().navigation.selectedTab(), SettingsTab::general);
  }
  // The windows work on the application's library and settings: they go with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(settingsWindow.isNull());
}

// The tray's "Settings…" item shows the application's one settings window: a
// second brings the same window forward, one after a close makes a new one.
// Its About pane shows the application's one welcome window again.
TEST(GlimmoraApp, TheTraysSettingsItemShowsOneSettingsWindowWhoseAboutPaneShowsTheWelcome) {
  QPointer<QWidget> welcomeWindow;
  {
    GlimmoraApp app;
    app.evaluateScenes();
    QMenu *tray = app.menuBarExtra().view().menu();
    const auto settingsItem = [tray]() -> QAction * {
      for (QAction *action : tray->actions())
        if (action->text() == QStringLiteral("Settings…")) return action;
      return nullptr;
    };
    ASSERT_NE(settingsItem(), nullptr);
    EXPECT_EQ(app.settingsWindow().window(), nullptr);
    settingsItem()->trigger();
    QPointer<QWidget> first = app.settingsWindow().window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->objectName(), QStringLiteral("SettingsWindow"));
    first->hide();
    settingsItem()->trigger();
    EXPECT_EQ(app.settingsWindow().window(), first.data());
    EXPECT_TRUE(first->isVisible()) << "brought forward again";

    first->close();
    EXPECT_EQ(app.settingsWindow().window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    settingsItem()->trigger();
    QWidget *second = app.settingsWindow().window();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());

    EXPECT_EQ(app.welcomeWindow().window(), nullptr);
    app.settingsWindow().view()->sidebarRow(SettingsTab::about)->click();
    auto *seeAgain = second->findChild<QAbstractButton *>(QStringLiteral("seeWelcomeAgain"));
    ASSERT_NE(seeAgain, nullptr);
    seeAgain->click();
    welcomeWindow = app.welcomeWindow().window();
    ASSERT_NE(welcomeWindow, nullptr);
    EXPECT_TRUE(welcomeWindow->isVisible());
    EXPECT_EQ(welcomeWindow->windowTitle(), QStringLiteral("Welcome to Glimmora"));
    seeAgain->click();
    EXPECT_EQ(app.welcomeWindow().window(), welcomeWindow.data());
  }
  // The welcome window goes with the application too.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(welcomeWindow.isNull());
}

// The tray's "Record Screen" opens the application's own recording bar, which
// acts on the application's recorder: it goes with the application.
TEST(GlimmoraApp, TheTrayMenuOpensTheApplicationsOwnRecordingBarWhichGoesWithIt) {
  const auto shownBar = [] {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *bar = qobject_cast<RecordingBarWindow *>(widget); bar && bar->isVisible()) return bar;
    return static_cast<RecordingBarWindow *>(nullptr);
  };
  QPointer<RecordingBarWindow> bar;
  {
    GlimmoraApp app;
    app.configurePreviewPresentation();
    ASSERT_EQ(shownBar(), nullptr);
    app.menuBarExtra().view().captures().recordScreen();
    EXPECT_TRUE(app.recording().bar().isVisible());
    EXPECT_EQ(app.recording().bar().mode(), RecordingBarPresenter::Mode::picker);
    bar = shownBar();
    ASSERT_NE(bar, nullptr);
  }
  EXPECT_TRUE(bar.isNull());
}

// The recorder's chosen area is veiled until its recording closes; the veil
// goes with the application.
TEST(GlimmoraApp, TheRecordedAreaIsVeiledUntilTheRecordingClosesAndTheVeilGoesWithTheApplication) {
  const auto shownVeils = [] {
    QList<RecordingAreaHighlight *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *veil = qobject_cast<RecordingAreaHighlight *>(widget); veil && veil->isVisible()) found << veil;
    return found;
  };
  QPointer<RecordingAreaHighlight> veil;
  {
    GlimmoraApp app;
    ScreenRecordingManager &recorder = app.recording().recorder();
    Q_EMIT recorder.areaChosen(0, QRectF(10, 20, 200, 100));
    Q_EMIT recorder.areaChosen(0, QRectF(30, 40, 300, 150));
    ASSERT_EQ(shownVeils().size(), 1);
    EXPECT_EQ(shownVeils().first()->area().size(), QSize(300, 150)) << "the second area wins";
    Q_EMIT recorder.recordingClosed();
    EXPECT_TRUE(testsupport::waitUntil([&] { return shownVeils().isEmpty(); }));
    Q_EMIT recorder.areaChosen(0, QRectF(10, 20, 200, 100));
    veil = app.recording().areaHighlights().veil();
    ASSERT_TRUE(veil);
    EXPECT_TRUE(veil->isVisible());
  }
  EXPECT_TRUE(veil.isNull()) << "no veil stays once the application is gone";
}

// The recording key is no capture road: the application sends it to the
// recording bar, which shows its picker on the next turn and hides it on the
// next press.
TEST(GlimmoraApp, TheRecordingKeyTogglesTheRecordingBarOnTheNextTurn) {
  GlimmoraApp app;
  app.configurePreviewPresentation();
  RecordingBarPresenter &bar = app.recording().bar();
  ASSERT_FALSE(bar.isVisible());
  Q_EMIT app.hotkeys().actionPressed(CaptureHotkeyAction::screenRecording);
  EXPECT_FALSE(bar.isVisible()) << "the key's own turn ends first";
  ASSERT_TRUE(testsupport::waitUntil([&] { return bar.isVisible(); }));
  EXPECT_EQ(bar.mode(), RecordingBarPresenter::Mode::picker);
  Q_EMIT app.hotkeys().actionPressed(CaptureHotkeyAction::screenRecording);
  EXPECT_TRUE(testsupport::waitUntil([&] { return !bar.isVisible(); }));
}

namespace {

// What a window is made of: its title, frame, commands and the names of its widgets.
struct WindowMakeup {
  QString title;
  QSize size;
  QPoint position;
  qsizetype commands = 0;
  QStringList widgets;
  bool operator==(const WindowMakeup &) const = default;
};

WindowMakeup makeup(const QWidget &window) {
  WindowMakeup made{window.windowTitle(), window.size(), window.pos(), window.actions().size(), {}};
  for (const QWidget *child : window.findChildren<QWidget *>())
    made.widgets << QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(':') + child->objectName();
  made.widgets.sort();
  return made;
}

}  // namespace

// The library's first open builds its window on one turn and shows it on the
// next, neither holding the thread as long as both; it ends up as a window
// opened at once.
TEST(GlimmoraApp, TheLibraryIsBuiltOnOneTurnAndShownOnTheNext) {
  WindowMakeup atOnce;
  {
    GlimmoraApp app;
    QWidget *window = app.windows().open(GlimmoraApp::kLibraryScene);
    ASSERT_NE(window, nullptr);
    atOnce = makeup(*window);
    window->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  GlimmoraApp app;
  app.configurePreviewPresentation();
  QSignalSpy opened(&app.windows(), &WindowOpener::windowOpened);
  app.library().show();
  QWidget *window = app.windows().window(GlimmoraApp::kLibraryScene);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(opened.count(), 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return window->isVisible(); }));
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(makeup(*window), atOnce) << makeup(*window).widgets.join(QStringLiteral(", ")).toStdString();
  // Shown, it comes forward at once when asked again.
  window->hide();
  app.library().show();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(opened.count(), 1);
  window->close();
}
