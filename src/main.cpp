#include "app/AppDelegate.h"
#include "app/AppRecording.h"
#include "app/ApplicationIcon.h"
#include "app/GlimmoraApp.h"
#include "app/IntentsAdaptor.h"
#include "capture/ScreenshotHistoryStore.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundPriority.h"
#include "app/AppLog.h"
#include "platform/DataFolderLock.h"
#include "platform/DescriptorTable.h"
#include "platform/FreedHeap.h"
#include "platform/GuiStallWatchdog.h"
#include "platform/ProcessExit.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignalWatcher.h"
#include "platform/XcbConnection.h"
#include "ui/AlertSizing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSessionManager>
#include <QThreadPool>

#include <memory>

namespace {

// Well above what the application holds open at once (about 80 descriptors
// while recording beside an open library); a slot costs 8 bytes.
constexpr int kDescriptorTableSize = 1024;

// Two heaps that every thread shares: the threads' own caches keep small
// allocations off the heaps' locks. The export and the library's index ran as
// fast with a single heap as with a heap a thread, and the recorder with two.
constexpr int kHeapArenas = 2;

struct CommandLine {
  QStringList paths;  // absolute
  bool loginLaunch = false;
};

CommandLine parseCommandLine(const QCoreApplication &application) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Screen captures, recordings and their editors."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption autostart(QStringLiteral("autostart"), QStringLiteral("Started by the session at login."));
  parser.addOption(autostart);
  parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Image files to open."), QStringLiteral("[FILE...]"));
  parser.process(application);

  CommandLine line;
  line.loginLaunch = parser.isSet(autostart);
  for (const QString &argument : parser.positionalArguments()) {
    const QUrl url(argument);
    line.paths << QFileInfo(url.isLocalFile() ? url.toLocalFile() : argument).absoluteFilePath();
  }
  return line;
}

// A launch that finds the data folder held hands its files to the holder.
// It shows nothing, so it sets up no GUI: a connection to the display would
// keep the display server (and so the running instance's paints) waiting,
// and the GUI's set-up would take the CPU from the instance that opens them.
int handOverToHolder(int argc, char *argv[], const DataFolderLock &folderLock) {
  QCoreApplication application(argc, argv);
  const CommandLine line = parseCommandLine(application);
  const Result<void> forwarded =
      SingleInstance::forwardToHolder(line.paths, [&folderLock] { return folderLock.holderProcessID(); }, 3000);
  if (forwarded) return 0;
  const auto holder = folderLock.holderProcessID();
  logLine(lcApp, QStringLiteral("Glimmora is already running with the data folder %1%2, and %3. Quit it there to start "
                                "Glimmora here.")
                     .arg(folderLock.folder(), holder ? QStringLiteral(" (process %1)").arg(*holder) : QString(),
                          forwarded.errorMessage()));
  return 1;
}

// A data folder that cannot be locked is not used at all: an instance that
// ran on it unlocked could meet another one there, and each would replace
// the other's records. Says why on stderr and, with a display, in an alert.
int refuseUnlockedFolder(int argc, char *argv[], const DataFolderLock &folderLock) {
  const QString message = QStringLiteral("Glimmora can't use its data folder %1.").arg(folderLock.folder());
  const QString detail = QStringLiteral("%1. Quit any other Glimmora that uses this folder, remove the lock file and open "
                                        "Glimmora again.")
                             .arg(folderLock.errorString());
  logWarning(lcApp, message + QLatin1Char(' ') + detail);
  // Qt ends the process when it cannot reach the display: ask the server first.
  if (!XcbConnection().isValid()) return 1;
  QApplication application(argc, argv);
  const ApplicationIcon icon(QStringLiteral(":/icons/glimmora.svg"));
  QMessageBox alert(QMessageBox::Critical, QStringLiteral("Glimmora can't start"), message, QMessageBox::Ok);
  // Paths come from outside: never read them as markup.
  alert.setTextFormat(Qt::PlainText);
  alert.setInformativeText(detail);
  if (auto *informative = alert.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  AlertSizing::fit(alert);
  alert.exec();
  return 1;
}

int run(int argc, char *argv[]) {
  FreedHeap::limitArenas(kHeapArenas);
  // Before the first thread starts: later, each growth of the table would
  // wait on whichever thread opened the file, the GUI thread's among them.
  DescriptorTable::reserve(kDescriptorTableSize);
  // The interface's thread takes a processor as soon as it wakes.
  BackgroundPriority::giveCurrentThreadShortTurns();
  // Lines keep the wording they are written with; the category still filters them.
  qSetMessagePattern(QStringLiteral("%{message}"));
  QApplication::setApplicationName(QStringLiteral("Glimmora"));
  QApplication::setApplicationVersion(QStringLiteral(GLIMMORA_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("glimmora"));

  // One instance per data folder, whatever the session: a launch that finds
  // the folder held hands its files to the holder when it answers on this
  // session bus, and otherwise does not start (two writers of one history
  // would each replace the other's records); nor does one that cannot lock it.
  DataFolderLock folderLock(AppPaths::applicationSupportDirectory());
  const DataFolderLock::State folder = folderLock.acquire();
  if (folder == DataFolderLock::State::heldByAnother) return handOverToHolder(argc, argv, folderLock);
  if (folder == DataFolderLock::State::failed) return refuseUnlockedFolder(argc, argv, folderLock);

  QApplication application(argc, argv);
  const ApplicationIcon icon(QStringLiteral(":/icons/glimmora.svg"));
  QApplication::setQuitOnLastWindowClosed(false);
  QThreadPool::globalInstance()->setExpiryTimeout(GlimmoraApp::kPaintThreadExpiryMs);
  std::unique_ptr<GuiStallWatchdog> stallWatchdog;
  if (GuiStallWatchdog::isWanted()) stallWatchdog = std::make_unique<GuiStallWatchdog>();

  const CommandLine line = parseCommandLine(application);
  const QStringList &paths = line.paths;

  // Caught from before the service shows on the bus; handled once the event loop runs.
  UnixSignalWatcher signals;

  SingleInstance instance;
  if (instance.prepare() == SingleInstance::Role::Secondary) {
    const Result<void> forwarded = SingleInstance::forward(paths);
    if (forwarded) return 0;
    logLine(lcApp, QStringLiteral("Could not reach the running Glimmora: %1").arg(forwarded.errorMessage()));
    return 1;
  }

  // Captures that could not be imported wait in their folder for this launch.
  AppPaths::sweepTemporaryDirectory({ScreenshotHistoryStore::kKeptCapturesFolderName});

  GlimmoraApp glimmora;
  if (QObject *busObject = instance.busObject())
    new IntentsAdaptor(busObject, glimmora.capture(), glimmora.intentRecorder(), glimmora.intentDisplays(),
                       glimmora.launchTurns());
  QObject::connect(&instance, &SingleInstance::reopenRequested, &glimmora,
                   [&glimmora] { glimmora.delegate().applicationShouldHandleReopen(false); });
  QObject::connect(&instance, &SingleInstance::openFilesRequested, &glimmora,
                   [&glimmora](const QList<QUrl> &urls) { glimmora.delegate().openFiles(urls); });

  // A quit the system asks for (a signal, the session ending) asks nothing back.
  QObject::connect(&signals, &UnixSignalWatcher::terminationRequested, &glimmora, [&glimmora] { glimmora.requestSystemQuit(); });
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &glimmora,
                   [&glimmora](QSessionManager &) { glimmora.requestSystemQuit(); });

  GlimmoraApp::LaunchOptions options;
  options.loginLaunch = line.loginLaunch;
  for (const QString &path : paths) options.files << QUrl::fromLocalFile(path);
  glimmora.launch(options);
  // The name goes up before the event loop runs: a call that comes in waits
  // for the launch step under way at most, never for the whole launch.
  instance.publish();
  return application.exec();
}

}  // namespace

// Everything of the application is gone when run() returns.
int main(int argc, char *argv[]) { ProcessExit::withoutLibraryTeardown(run(argc, argv)); }
