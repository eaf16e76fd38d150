// glimmora-screencapture: takes a still capture of the X server into a PNG
// file. See ScreenCaptureOptions.h for the command line and exit statuses.
#include "tools/screencapture/ScreenCaptureOptions.h"
#include "tools/screencapture/ScreenCaptureTool.h"

#include <QApplication>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Runs the tool in the application object already made and ends the process
// with its exit status. Whoever started the tool waits for that status, and
// everything that matters is done by then: the file is in place, and the X
// server takes the overlay and the grabs away with the connection. Taking
// the application, its windows and its fonts down first would only keep the
// caller waiting.
[[noreturn]] void runScreenCapture(const ScreenCaptureOptions &options) {
  QCoreApplication::setApplicationName(QStringLiteral("glimmora-screencapture"));
  ScreenCaptureTool tool(options);
  QObject::connect(&tool, &ScreenCaptureTool::finished, QCoreApplication::instance(),
                   [](int status) { QCoreApplication::exit(status); }, Qt::QueuedConnection);
  tool.start();
  const int status = QCoreApplication::exec();
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace

int main(int argc, char **argv) {
  // The tool lives only as long as whoever started it: when that process
  // ends, however it ends, the tool goes too, with its overlay and its grabs.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) return ScreenCaptureExit::kCancelled;

  // The tool grabs the X server and shows its selection there, whatever
  // platform the parent process was told to use.
  qputenv("QT_QPA_PLATFORM", "xcb");

  // A whole display needs no window: grabbing and encoding run without the
  // widget stack, the platform plugin or the font configuration, whose start
  // would cost more than the grab. Anything else (a selection, or a command
  // line only Qt's own options make sense of) starts the full application.
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  const auto quick = ScreenCaptureOptions::parse(raw);
  if (const auto *options = std::get_if<ScreenCaptureOptions>(&quick);
      options && options->mode == ScreenCaptureOptions::Mode::display) {
    QCoreApplication app(argc, argv);
    runScreenCapture(*options);
  }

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
  runScreenCapture(std::get<ScreenCaptureOptions>(parsed));
}
