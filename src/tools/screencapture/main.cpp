// glimmora-screencapture: takes a still capture of the X server into a PNG
// file. See ScreenCaptureOptions.h for the command line and exit statuses.
#include "tools/screencapture/ScreenCaptureOptions.h"
#include "tools/screencapture/ScreenCaptureTool.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char **argv) {
  // The tool lives only as long as whoever started it: when that process
  // ends, however it ends, the tool goes too, with its overlay and its grabs.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) return ScreenCaptureExit::kCancelled;

  // The tool grabs the X server and shows its selection there, whatever
  // platform the parent process was told to use.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("glimmora-screencapture"));
  QApplication::setQuitOnLastWindowClosed(false);

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  const auto parsed = ScreenCaptureOptions::parse(arguments);
  if (const auto *error = std::get_if<QString>(&parsed)) {
    std::fprintf(stderr, "glimmora-screencapture: %s\n", qPrintable(*error));
    std::fprintf(stderr, "usage: glimmora-screencapture [-D n | -w | -i] [-o] [-T s] [-x] [-t png] FILE\n");
    return ScreenCaptureExit::kUsage;
  }

  ScreenCaptureTool tool(std::get<ScreenCaptureOptions>(parsed));
  QObject::connect(&tool, &ScreenCaptureTool::finished, &app, [](int status) { QApplication::exit(status); },
                   Qt::QueuedConnection);
  tool.start();
  return QApplication::exec();
}
