// The library window over 5 000 generated captures: time from showing the
// window to the first page of painted thumbnails, the longest the GUI thread
// was held meanwhile, and the longest frame on the GUI thread while scrolling
// down from the top (at most 1 500 frames), and the longest hold of a change of
// order or scope or a reveal until its list shows, and of a new capture until
// it shows (the first and a second one, changed in place). A timed program, not a test: it
// prints its figures.
//
//   library_window_bench [count [layout [quiet|busy]]]   (5000, grid by default; layout "list")
//
// With "quiet" or "busy" it opens the window on the display in DISPLAY when
// there is one (library-busy-bench.sh runs it on a private Xvfb), prints the
// time until the visible tiles are drawn and stops there; with "busy", busy
// loops (two for each processor) keep every core taken meanwhile.
#include "capture/CaptureCoordinator.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/widgets/CaptureLibraryPictures.h"
#include "library/widgets/CaptureLibraryView.h"
#include "library/widgets/LibraryCellDelegate.h"
#include "library/widgets/LibraryCollectionView.h"
#include "platform/UserDefaults.h"

#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/ScreenRecordingManager.h"
#include "support/FakeCaptureServices.h"
#include "support/FakeLibraryServices.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <ctime>

#include <csignal>

#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// CPU time of the calling (GUI) thread: what a frame costs, whatever else the machine runs.
qint64 benchThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A 1440×900 PNG capture of the history named `name`, taken at `seconds`.
CaptureLibraryHistorySnapshot benchSnapshot(const QString &name, qint64 seconds) {
  CaptureLibraryHistorySnapshot snapshot;
  snapshot.id = QUuid::createUuid();
  snapshot.name = name;
  snapshot.fileName = name + QStringLiteral(".png");
  snapshot.createdAt = QDateTime::fromSecsSinceEpoch(seconds);
  snapshot.modifiedAt = snapshot.createdAt;
  snapshot.width = 1440;
  snapshot.height = 900;
  return snapshot;
}

// Processes that spin until this one ends, two for each processor this one
// may run on (taskset limits them): a machine whose load is twice its cores.
std::vector<pid_t> startBusyLoops() {
  std::vector<pid_t> loops;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const long processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? std::max(1, CPU_COUNT(&allowed)) : 1;
  for (long i = 0; i < 2 * processors; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      for (unsigned long spin = 0;; ++spin) asm volatile("" : "+r"(spin));
    }
    if (pid > 0) loops.push_back(pid);
  }
  return loops;
}

void stopBusyLoops(const std::vector<pid_t> &loops) {
  for (pid_t pid : loops) kill(pid, SIGKILL);
  for (pid_t pid : loops) waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char **argv) {
  const bool busy = argc > 3 && std::strcmp(argv[3], "busy") == 0;
  const bool openingOnly = busy || (argc > 3 && std::strcmp(argv[3], "quiet") == 0);
  if (!openingOnly || qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;
  const bool list = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("list");
  QTemporaryDir root;
  QDir().mkpath(root.filePath(QStringLiteral("History")));
  QDir().mkpath(root.filePath(QStringLiteral("Recordings")));

  // Screens of 1440 × 900 with a few panels: 50 distinct ones, copied to every name.
  std::vector<CaptureLibraryHistorySnapshot> records;
  records.reserve(size_t(count));
  QImage image(1440, 900, QImage::Format_RGB32);
  QStringList pool;
  for (int i = 0; i < 50; ++i) {
    image.fill(i % 2 ? QColor(0x1f2329) : QColor(0xf4f4f2));
    QPainter painter(&image);
    painter.fillRect(QRect(40 + i * 7, 60, 600, 300), QColor::fromHsv(i * 37 % 360, 160, 220));
    painter.fillRect(QRect(700, 420 + i * 3, 500, 120), QColor::fromHsv(i * 91 % 360, 120, 200));
    painter.end();
    pool.push_back(root.filePath(QStringLiteral("pool-%1.png").arg(i)));
    image.save(pool.back(), "PNG");
  }
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("Glimmora_%1").arg(i, 5, 10, QLatin1Char('0'));
    // Linked, not copied: tens of thousands of copies would fill the disk.
    const QString file = root.filePath(QStringLiteral("History/") + name + QStringLiteral(".png"));
    if (::link(QFile::encodeName(pool.at(i % pool.size())).constData(), QFile::encodeName(file).constData()) != 0)
      QFile::copy(pool.at(i % pool.size()), file);
    records.push_back(benchSnapshot(name, 1'700'000'000 + qint64(i) * 60));
  }

  UserDefaults defaults(root.filePath(QStringLiteral("defaults.json")));
  defaults.setBool(QStringLiteral("libraryAnalyzeCaptures"), false);
  if (list) defaults.setString(QStringLiteral("captureLibrary.layout"), QStringLiteral("list"));
  // The application's picture reading; the bench shows no recordings.
  testsupport::FakeLibraryServices services;
  testsupport::FakeLibraryPictures &pictures = services.pictures;
  pictures.load = [](const QString &path, int maxPixelSize) { return CaptureLibraryPictures().loadImage(path, maxPixelSize); };
  testsupport::FakeLibraryIndexPacing pacing;
  CaptureLibraryIndex index(root.filePath(QStringLiteral("Library Index")), defaults, pacing, pictures);
  // As the application hands the history over: shared, and copied on the scanning thread.
  // (Replaced whole when a capture comes in; a scan reads the one it was asked with.)
  auto shared = std::make_shared<const std::vector<CaptureLibraryHistorySnapshot>>(std::move(records));
  services.history.shared = shared;
  services.history.directory = root.filePath(QStringLiteral("History"));
  services.history.recordings = root.filePath(QStringLiteral("Recordings"));
  CaptureLibraryModel model{services.history, services.projects, services.pictures, services.neighbours, services.shelf};
  model.setIndex(&index);
  model.refreshDelayMs = 0;

  CaptureLibraryThumbnails thumbnails{pictures};
  testsupport::FakeCaptureServices captureFakes;
  CaptureCoordinator &capture = captureFakes.coordinator;
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  testsupport::FakeRecordingServices recordingFakes;
  ScreenRecordingManager recorder{camera, recordingFakes.desktop, recordingFakes.shelf, recordingFakes.naming,
                                  recordingFakes.teleprompter, recordingFakes.alerts, recordingFakes.shortcutKeys, recordingFakes.defaults};
  RecordingSourceCatalog catalog([] { return Result<RecordingSourceCatalog::Content>(RecordingSourceCatalog::Content{}); }, 0,
                                 recordingFakes.defaults);
  RecordingBarPresenter recordingBar(recorder, catalog, camera, recordingFakes.desktop, recordingFakes.countdown,
                                     recordingFakes.targeting, recordingFakes.barPanel, recordingFakes.defaults);
  CaptureLibraryView view(model, index, thumbnails, defaults, capture, recorder, recordingBar, services.neighbours);
  view.resize(1180, 760);
  LibraryCollectionView &collection = view.collection();
  // The first page is painted once every cell on screen has its thumbnail, fitted for its cell.
  const auto pageReady = [&] {
    if (LibraryCellDelegate::tilesInPreparation() > 0) return false;
    if (collection.itemsModel().rowCount() == 0) return false;
    for (int row = 0; row < collection.itemsModel().rowCount(); ++row) {
      const QRect rect = collection.visualRect(collection.itemsModel().index(row));
      if (rect.top() > collection.viewport()->height()) break;
      if (!thumbnails.cached(collection.itemsModel().item(row)->thumbnailKey)) return false;
    }
    return true;
  };

  // Started once the captures are written: what is timed is the window's opening.
  const std::vector<pid_t> loops = busy ? startBusyLoops() : std::vector<pid_t>{};
  QElapsedTimer timer;
  timer.start();
  const qint64 showCpu = benchThreadCpuNanoseconds();
  // The longest the GUI thread is held at once while the window opens: one
  // turn of the event loop, or the show itself.
  qint64 longestHeld = 0;
  qint64 longestHeldCpu = 0;  // the thread's own work, whatever else the machine runs
  const auto held = [&](auto &&work) {
    QElapsedTimer turn;
    turn.start();
    const qint64 turnCpu = benchThreadCpuNanoseconds();
    work();
    longestHeld = std::max(longestHeld, turn.nsecsElapsed());
    longestHeldCpu = std::max(longestHeldCpu, benchThreadCpuNanoseconds() - turnCpu);
  };
  held([&] { view.show(); });
  // A paint with every thumbnail decoded asks for the tiles it lacks; the page is done once one needs none.
  do {
    while (!pageReady() && timer.elapsed() < 60'000)
      held([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    held([&] { collection.viewport()->repaint(); });
  } while (LibraryCellDelegate::tilesInPreparation() > 0 && timer.elapsed() < 60'000);
  const double firstPage = timer.nsecsElapsed() / 1e9;
  const double firstPageCpu = (benchThreadCpuNanoseconds() - showCpu) / 1e9;
  int firstPageCells = 0;
  for (int row = 0; row < collection.itemsModel().rowCount(); ++row) {
    if (collection.visualRect(collection.itemsModel().index(row)).top() > collection.viewport()->height()) break;
    ++firstPageCells;
  }

  if (openingOnly) {
    stopBusyLoops(loops);
    std::printf("captures                        %d (1440 × 900 PNG), %s layout, on %s\n", count, list ? "list" : "grid",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "no display" : qPrintable(qEnvironmentVariable("DISPLAY")));
    std::printf("busy loops                      %zu%s\n", loops.size(), busy ? " (every core taken twice over)" : "");
    std::printf("show to visible tiles drawn     %.3f s wall (%d cells)\n", firstPage, firstPageCells);
    return 0;
  }

  // Scrolling: one step of 40 points per frame, each frame painted at once.
  QScrollBar *bar = collection.verticalScrollBar();
  qint64 longest = 0;
  qint64 total = 0;
  qint64 longestCpu = 0;
  qint64 totalCpu = 0;
  int frames = 0;
  // At most 1 500 frames (the top 60 000 points): a long library takes hours at a step of 40.
  const int scrollEnd = std::min(bar->maximum(), 1500 * 40);
  for (int value = 0; value <= scrollEnd; value += 40) {
    QElapsedTimer frame;
    frame.start();
    const qint64 frameCpu = benchThreadCpuNanoseconds();
    bar->setValue(value);
    collection.viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 spent = frame.nsecsElapsed();
    const qint64 spentCpu = benchThreadCpuNanoseconds() - frameCpu;
    longest = std::max(longest, spent);
    total += spent;
    longestCpu = std::max(longestCpu, spentCpu);
    totalCpu += spentCpu;
    ++frames;
  }

  // Changes of order and scope and a reveal: the longest hold from the change
  // until its list is shown. Beside it, what making that list in place (the
  // filter, sort and ids) holds the GUI thread for.
  struct Change {
    const char *name;
    std::function<void()> run;
    std::optional<CaptureLibraryScope> scope;
    CaptureLibrarySort order;
  };
  const QString firstID = model.items().empty() ? QString() : model.items().front().id;
  const auto all = CaptureLibraryScope::kind(CaptureLibraryFilter::all);
  const auto code = CaptureLibraryScope::category(CaptureCategory::code);
  const std::vector<Change> changes = {
      {"order by name", [&] { model.setSortOrder(CaptureLibrarySort::name); }, all, CaptureLibrarySort::name},
      {"order oldest first", [&] { model.setSortOrder(CaptureLibrarySort::oldest); }, all, CaptureLibrarySort::oldest},
      {"order newest first", [&] { model.setSortOrder(CaptureLibrarySort::newest); }, all, CaptureLibrarySort::newest},
      {"scope screenshots", [&] { model.setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots)); },
       CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots), CaptureLibrarySort::newest},
      {"scope an empty category", [&] { model.setScope(code); }, code, CaptureLibrarySort::newest},
      {"reveal a capture", [&] { model.reveal(firstID); }, all, CaptureLibrarySort::newest},
  };
  const qint64 openingHeld = longestHeld;
  const qint64 openingHeldCpu = longestHeldCpu;
  std::vector<std::pair<double, double>> changeHolds;  // ms: wall, GUI-thread CPU
  std::vector<double> inPlace;
  for (const Change &change : changes) {
    longestHeld = 0;
    longestHeldCpu = 0;
    QElapsedTimer waited;
    waited.start();
    held(change.run);
    while ((model.isListing() || model.scope() != change.scope) && waited.elapsed() < 60'000)
      held([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    for (int turn = 0; turn < 5; ++turn) held([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    held([&] { collection.viewport()->repaint(); });
    changeHolds.emplace_back(longestHeld / 1e6, longestHeldCpu / 1e6);
    QElapsedTimer made;
    made.start();
    const auto analyses = index.analyses();
    const auto madeList = CaptureLibraryModel::visibleListOf(model.items(), change.scope, change.order, analyses);
    inPlace.push_back(made.nsecsElapsed() / 1e6);
    if (madeList.items != model.visibleItems()) std::printf("%s: the list shown differs from one made in place\n", change.name);
  }

  // New captures while the window shows: each goes into the list in place.
  // The first after a new list is where the collection used to copy the list.
  std::vector<std::pair<double, double>> arrivals;  // ms: wall, GUI-thread CPU
  for (int i = 0; i < 2; ++i) {
    const QString name = QStringLiteral("Glimmora_new_%1").arg(i);
    const QString file = root.filePath(QStringLiteral("History/") + name + QStringLiteral(".png"));
    QFile::copy(pool.front(), file);
    auto next = std::make_shared<std::vector<CaptureLibraryHistorySnapshot>>(*shared);
    next->insert(next->begin(), benchSnapshot(name, 1'800'000'000 + qint64(i) * 60));
    shared = std::move(next);
    services.history.shared = shared;
    const int rows = collection.itemsModel().rowCount();
    longestHeld = 0;
    longestHeldCpu = 0;
    QElapsedTimer waited;
    waited.start();
    held([&] { model.refresh(); });
    while (collection.itemsModel().rowCount() == rows && waited.elapsed() < 60'000)
      held([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    for (int turn = 0; turn < 5; ++turn) held([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    held([&] { collection.viewport()->repaint(); });
    arrivals.emplace_back(longestHeld / 1e6, longestHeldCpu / 1e6);
  }

  std::printf("captures                        %d (1440 × 900 PNG), %s layout\n", count, list ? "list" : "grid");
  std::printf("show to first page of thumbnails %.3f s wall, %.3f s GUI-thread CPU (scan, layout and %d thumbnails)\n",
              firstPage, firstPageCpu, firstPageCells);
  std::printf("longest GUI-thread hold while opening %.1f ms wall, %.1f ms GUI-thread CPU\n", openingHeld / 1e6,
              openingHeldCpu / 1e6);
  std::printf("scroll from the top              %d frames, wall mean %.2f ms, longest %.2f ms\n", frames,
              frames ? total / 1e6 / frames : 0.0, longest / 1e6);
  std::printf("                                 GUI-thread CPU mean %.2f ms, longest %.2f ms\n",
              frames ? totalCpu / 1e6 / frames : 0.0, longestCpu / 1e6);
  for (size_t i = 0; i < changes.size(); ++i)
    std::printf("%-24s longest hold %.1f ms wall, %.1f ms GUI-thread CPU; made in place %.1f ms\n", changes[i].name,
                changeHolds[i].first, changeHolds[i].second, inPlace[i]);
  for (size_t i = 0; i < arrivals.size(); ++i)
    std::printf("%-24s longest hold %.1f ms wall, %.1f ms GUI-thread CPU\n",
                i == 0 ? "a new capture" : "and another", arrivals[i].first, arrivals[i].second);
  return 0;
}
