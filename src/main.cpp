#include "app/AppDelegate.h"
#include "app/GlimmoraApp.h"
#include "app/IntentsAdaptor.h"
#include "capture/ImageTextRecognizer.h"
#include "capture/ScreenshotHistoryStore.h"
#include "platform/AppPaths.h"
#include "app/AppLog.h"
#include "platform/SingleInstance.h"
#include "platform/UnixSignalWatcher.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSessionManager>

int main(int argc, char *argv[]) {
  // Lines keep the wording they are written with; the category still filters them.
  qSetMessagePattern(QStringLiteral("%{message}"));
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Glimmora"));
  QApplication::setApplicationVersion(QStringLiteral(GLIMMORA_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("glimmora"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/glimmora.svg")));
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Screen captures, recordings and their editors."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption autostart(QStringLiteral("autostart"), QStringLiteral("Started by the session at login."));
  parser.addOption(autostart);
  parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Image files to open."), QStringLiteral("[FILE...]"));
  parser.process(application);

  QStringList paths;
  for (const QString &argument : parser.positionalArguments()) {
    const QUrl url(argument);
    paths << QFileInfo(url.isLocalFile() ? url.toLocalFile() : argument).absoluteFilePath();
  }

  // Caught from before the service shows on the bus; handled once the event loop runs.
  UnixSignalWatcher signals;
  SingleInstance instance;
  if (instance.claim() == SingleInstance::Role::Secondary) {
    QString error;
    if (SingleInstance::forward(paths, &error)) return 0;
    logLine(lcApp, QStringLiteral("Could not reach the running Glimmora: %1").arg(error));
    return 1;
  }

  // Captures that could not be imported wait in their folder for this launch.
  AppPaths::sweepTemporaryDirectory({ScreenshotHistoryStore::kKeptCapturesFolderName});

  GlimmoraApp glimmora;
  if (QObject *busObject = instance.busObject()) new IntentsAdaptor(busObject);
  QObject::connect(&instance, &SingleInstance::reopenRequested, &glimmora,
                   [&glimmora] { glimmora.delegate().applicationShouldHandleReopen(false); });
  QObject::connect(&instance, &SingleInstance::openFilesRequested, &glimmora,
                   [&glimmora](const QList<QUrl> &urls) { glimmora.delegate().openFiles(urls); });

  // A quit the system asks for (a signal, the session ending) asks nothing back.
  QObject::connect(&signals, &UnixSignalWatcher::terminationRequested, &glimmora, [&glimmora] { glimmora.requestSystemQuit(); });
  QObject::connect(&application, &QGuiApplication::commitDataRequest, &glimmora,
                   [&glimmora](QSessionManager &) { glimmora.requestSystemQuit(); });

  GlimmoraApp::LaunchOptions options;
  options.loginLaunch = parser.isSet(autostart);
  for (const QString &path : paths) options.files << QUrl::fromLocalFile(path);
  glimmora.launch(options);
  // The first text capture should not pay for setting the recogniser up.
  ImageTextRecognizer::warmUpWhenIdle();
  return application.exec();
}
