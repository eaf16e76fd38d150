// The Studio window on a 30-minute project with 200 lane items: the time from
// creating the window to its first painted picture, and the longest GUI-thread
// frame while scrubbing the playhead and while zooming the timeline. The same
// project with a camera: how often the canvas's layout follows a camera-layout
// block dragged to and fro on its lane, and how long one build of the motion
// takes. Then a 1080p60 recording with a camera bubble and captions played in
// a canvas 1280 pixels wide: pictures painted per second and the longest
// GUI-thread frame meanwhile. The process keeps to CORES processors (default 4).
// Usage: studio_window_bench [WORK_FOLDER [CORES [PLAY_SECONDS]]]
#include "app/AppHistoryRecordings.h"
#include "app/AppStudioExport.h"
#include "app/StudioServices.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/UnsplashClient.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "desktop/AppActivationPolicy.h"
#include "recording/StudioProjectRegistry.h"
#include "media/EditedMoviePlayer.h"
#include "media/TestMovie.h"
#include "platform/BackgroundPriority.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"
#include "capture/ScreenshotHistoryStore.h"
#include "recording/CaptureManifest.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingProjectStore.h"
#include "shelf/CaptureShelf.h"
#include "shelf/ShelfTimerClock.h"
#include "shelf/widgets/CaptureShelfImageFiles.h"
#include "shelf/widgets/PreferenceShelfSettings.h"
#include "support/FakeEditorShelfTuck.h"
#include "support/FakeShelfServices.h"
#include "support/RecordedMovie.h"
#include "studio/document/RecordingEditDocumentNormalizer.h"
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/document/RecordingEditDocument.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "ui/BrandFonts.h"
#include "ui/Font.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QPaintEvent>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr double kSeconds = 30 * 60;

QString generated(const QString &folder, const QString &name, const testmovie::Recipe &recipe) {
  const QString path = QDir(folder).filePath(name);
  if (QFile::exists(path)) return path;
  std::fprintf(stderr, "writing %s\n", qPrintable(path));
  QString error;
  if (!testmovie::write(path + QStringLiteral(".partial.mov"), recipe, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    std::exit(1);
  }
  QFile::rename(path + QStringLiteral(".partial.mov"), path);
  return path;
}

QString longScreen(const QString &folder) {
  testmovie::Recipe recipe;
  recipe.seconds = kSeconds;
  recipe.fps = 2;
  return generated(folder, QStringLiteral("screen-30min.mov"), recipe);
}

// Keeps this process, and every thread it starts from now on, to the first
// `count` processors it may use.
int keepToProcessors(int count) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 0;
  cpu_set_t kept;
  CPU_ZERO(&kept);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &kept);
      ++taken;
    }
  return sched_setaffinity(0, sizeof(kept), &kept) == 0 ? taken : CPU_COUNT(&allowed);
}

QString longCamera(const QString &folder) {
  testmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = kSeconds;
  recipe.fps = 2;
  recipe.audio = false;
  return generated(folder, QStringLiteral("camera-30min.mov"), recipe);
}

// 50 each of texts, zooms, redactions and camera layouts, spread over the recording.
RecordingEditDocument crowdedDocument() {
  RecordingEditDocument document;
  std::vector<RecordingTextOverlay> texts;
  std::vector<RecordingRedaction> redactions;
  std::vector<RecordingCameraLayoutCue> layouts;
  for (int i = 0; i < 50; ++i) {
    const double start = i * (kSeconds / 50);
    RecordingTextOverlay text;
    text.id = QUuid::createUuid();
    text.start = start;
    text.end = start + 10;
    text.text = QStringLiteral("Title %1").arg(i);
    texts.push_back(text);
    ZoomCue cue;
    cue.id = QUuid::createUuid();
    cue.start = start + 12;
    cue.end = start + 18;
    document.zoomCues.push_back(cue);
    RecordingRedaction redaction;
    redaction.id = QUuid::createUuid();
    redaction.start = start + 20;
    redaction.end = start + 25;
    redactions.push_back(redaction);
    RecordingCameraLayoutCue layout;
    layout.id = QUuid::createUuid();
    layout.start = start + 5;
    layout.end = start + 15;
    layouts.push_back(layout);
  }
  document.textOverlays = texts;
  document.redactions = redactions;
  document.cameraLayoutCues = layouts;
  return document;
}

// The longest turn of the event loop, with the painting it brings, over
// `steps` calls of `step`.
template <typename Step>
double longestFrame(int steps, Step step) {
  double longest = 0;
  for (int i = 0; i < steps; ++i) {
    QElapsedTimer timer;
    timer.start();
    step(i);
    QCoreApplication::processEvents();
    longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
  }
  return longest;
}

// With GLIMMORA_BENCH_BREAKDOWN=1: the longest delivery of each kind of event
// to each class of receiver (painting nests, so a window's time holds its
// children's), to say where a long frame went.
class TimedApplication final : public QApplication {
public:
  using QApplication::QApplication;
  bool timing = qgetenv("GLIMMORA_BENCH_BREAKDOWN") == "1";
  // The longest wall time of a delivery, with the GUI thread's processor time
  // in it and its time runnable but waiting for a processor (the rest it slept).
  struct Held {
    double wall = 0;
    double processor = 0;
    double runnable = 0;
    // Nested deliveries other than paints have their wall time only.
    bool measured = true;
  };
  std::map<std::pair<QByteArray, int>, Held> longest;
  // The outermost deliveries of the phase and its paints, with their ends on
  // the steady clock: the ones in the phase's longest turn are listed.
  struct Delivery {
    std::chrono::steady_clock::time_point start, end;
    Held held;
    std::pair<QByteArray, int> key;
  };
  std::vector<Delivery> outermost;
  // The outermost deliveries under 0.5 ms and the paints under 0.3 ms, summed
  // by kind in the longest turn.
  std::vector<Delivery> smaller;
  std::chrono::steady_clock::time_point longestTurnStart, longestTurnEnd;
  int depth = 0;

  static double threadProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
  }

  // The kernel's count of the calling thread's time on a run queue.
  static double threadRunnableMs() {
    static thread_local const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[128] = {};
    if (file < 0 || ::pread(file, text, sizeof text - 1, 0) <= 0) return 0;
    unsigned long long running = 0, waiting = 0;
    if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2) return 0;
    return double(waiting) / 1e6;
  }

  bool notify(QObject *receiver, QEvent *event) override {
    if (!timing) return QApplication::notify(receiver, event);
    const std::pair<QByteArray, int> key{receiver->metaObject()->className() + QByteArray(" ") + receiver->objectName().toUtf8(),
                                         int(event->type())};
    // The processor's and the run queue's figures cost system calls: they are
    // read only where they are listed, so that the timing adds little to a
    // turn of many small deliveries.
    const bool listed = depth == 0 || event->type() == QEvent::Paint;
    const auto started = std::chrono::steady_clock::now();
    const double processorBefore = listed ? threadProcessorMs() : 0;
    const double runnableBefore = listed ? threadRunnableMs() : 0;
    ++depth;
    const bool result = QApplication::notify(receiver, event);
    --depth;
    const auto ended = std::chrono::steady_clock::now();
    const double wall = std::chrono::duration<double, std::milli>(ended - started).count();
    const Held held{wall, listed ? threadProcessorMs() - processorBefore : 0,
                    listed ? threadRunnableMs() - runnableBefore : 0, listed};
    Held &slot = longest[key];
    if (wall > slot.wall) slot = held;
    // The outermost deliveries, and the paints a window's update sends.
    if ((depth == 0 && wall >= 0.5) || (event->type() == QEvent::Paint && wall >= 0.3))
      outermost.push_back({started, ended, held, key});
    else if (depth == 0 || event->type() == QEvent::Paint)
      smaller.push_back({started, ended, held, key});
    return result;
  }

  void report(const char *phase) {
    if (!timing) return;
    std::vector<std::pair<Held, std::pair<QByteArray, int>>> sorted;
    for (const auto &[key, held] : longest) sorted.push_back({held, key});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first.wall > b.first.wall; });
    std::printf("  slowest deliveries while %s (wall, GUI thread's processor, its wait for one):\n", phase);
    for (std::size_t i = 0; i < std::min<std::size_t>(12, sorted.size()); ++i) {
      const Held &held = sorted[i].first;
      if (held.measured)
        std::printf("    %7.1f ms %6.1f ms %6.1f ms  %s  event %d\n", held.wall, held.processor, held.runnable,
                    sorted[i].second.first.constData(), sorted[i].second.second);
      else
        std::printf("    %7.1f ms %6s    %6s     %s  event %d\n", held.wall, "-", "-", sorted[i].second.first.constData(),
                    sorted[i].second.second);
    }
    if (longestTurnEnd > longestTurnStart) {
      std::printf("  in its longest turn (%.1f ms), deliveries of 0.5 ms or more and paints of 0.3 ms or more:\n",
                  std::chrono::duration<double, std::milli>(longestTurnEnd - longestTurnStart).count());
      for (const Delivery &delivery : outermost)
        if (delivery.end > longestTurnStart && delivery.start < longestTurnEnd)
          std::printf("    %7.1f ms %6.1f ms %6.1f ms  %s  event %d\n", delivery.held.wall, delivery.held.processor,
                      delivery.held.runnable, delivery.key.first.constData(), delivery.key.second);
      std::map<std::pair<QByteArray, int>, std::pair<int, double>> sums;
      double inAll = 0;
      for (const Delivery &delivery : smaller)
        if (delivery.end > longestTurnStart && delivery.start < longestTurnEnd) {
          auto &sum = sums[delivery.key];
          ++sum.first;
          sum.second += delivery.held.wall;
          inAll += delivery.held.wall;
        }
      std::vector<std::pair<std::pair<int, double>, std::pair<QByteArray, int>>> bySum;
      for (const auto &[key, sum] : sums) bySum.push_back({sum, key});
      std::sort(bySum.begin(), bySum.end(), [](const auto &a, const auto &b) { return a.first.second > b.first.second; });
      std::printf("  and %.1f ms in smaller deliveries and paints, the most in all:\n", inAll);
      for (std::size_t i = 0; i < std::min<std::size_t>(10, bySum.size()); ++i)
        std::printf("    %7.1f ms in %d  %s  event %d\n", bySum[i].first.second, bySum[i].first.first,
                    bySum[i].second.first.constData(), bySum[i].second.second);
    }
    longest.clear();
    outermost.clear();
    smaller.clear();
    longestTurnStart = longestTurnEnd = {};
  }
};

QByteArray readLoad() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("unknown");
}

TimedApplication *timedApp() { return static_cast<TimedApplication *>(QCoreApplication::instance()); }

// Runs the event loop until `done` holds or `ms` have passed, asleep between
// events as the application's is: QCoreApplication::processEvents with a time
// limit never waits for events, and the kernel shares the processors out
// otherwise among threads of which one spins. A timer wakes the loop to look
// at `done` at least every 5 ms.
bool runEventsUntil(const std::function<bool()> &done, qint64 ms) {
  QTimer wake;
  wake.start(5);
  QElapsedTimer waiting;
  waiting.start();
  while (!done() && waiting.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// The longest turn of the event loop while it runs freely: a timer due every
// millisecond fires as soon as the loop is free, so the longest gap between two
// firings holds the longest turn with its painting (and at most a millisecond
// more). A zero timer would time each turn exactly but keep the GUI thread
// spinning.
class TurnWatch final : public QObject {
public:
  TurnWatch() {
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
      const auto now = std::chrono::steady_clock::now();
      if (m_last.isValid()) {
        longest = std::max(longest, double(m_last.nsecsElapsed()) / 1e6);
        // The phase's longest turn, over every hold it times.
        TimedApplication &app = *timedApp();
        if (now - m_lastAt > app.longestTurnEnd - app.longestTurnStart) {
          app.longestTurnStart = m_lastAt;
          app.longestTurnEnd = now;
        }
      }
      m_last.start();
      m_lastAt = now;
    });
  }
  void start() {
    longest = 0;
    m_last.invalidate();
    m_timer.start();
  }
  void stop() { m_timer.stop(); }
  double longest = 0;

private:
  QTimer m_timer;
  QElapsedTimer m_last;
  std::chrono::steady_clock::time_point m_lastAt;
};

// Counts the distinct screen pictures the canvas paints.
class PaintedPictures final : public QObject {
public:
  explicit PaintedPictures(RecordingStudioModel &model) : m_model(model) {}
  qint64 count = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      const MovieMicros shown = m_model.player().frame().screenTime;
      if (shown != m_last && !m_model.player().frame().screen.isNull()) {
        m_last = shown;
        ++count;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  RecordingStudioModel &m_model;
  MovieMicros m_last{-2};
};

constexpr double kPlaybackSeconds = 14;
constexpr int kCanvasWidth = 1280;

// A 1080p60 screen movie with sound, a 720p30 camera movie beside it and a
// caption every two seconds.
QString playbackProject(const QString &work, const QString &folder) {
  testmovie::Recipe screen;
  screen.size = QSize(1920, 1080);
  screen.fps = 60;
  screen.seconds = kPlaybackSeconds;
  testmovie::Recipe camera;
  camera.size = QSize(1280, 720);
  camera.fps = 30;
  camera.seconds = kPlaybackSeconds;
  camera.audio = false;
  const QString project = QDir(folder).filePath(QStringLiteral("Playback.glimmora-rec"));
  QDir().mkpath(project);
  QFile::copy(generated(work, QStringLiteral("screen-1080p60-14s.mov"), screen), QDir(project).filePath(QStringLiteral("screen.mov")));
  QFile::copy(generated(work, QStringLiteral("camera-720p30-14s.mov"), camera), QDir(project).filePath(QStringLiteral("camera.mov")));
  RecordingEditDocument document;
  document.showsSubtitles = true;
  std::vector<RecordingSubtitleCue> cues;
  for (int i = 0; i < int(kPlaybackSeconds / 2); ++i)
    cues.push_back({QUuid::createUuid(), i * 2.0, i * 2.0 + 1.8, QStringLiteral("Caption number %1 of the recording").arg(i)});
  document.subtitleCues = cues;
  if (!CaptureManifest::writeDocument(QDir(project).filePath(QStringLiteral("edit.json")), document.toJson())) {
    std::fprintf(stderr, "cannot write the edit document\n");
    std::exit(1);
  }
  return project;
}

// A camera-layout block dragged to and fro across the playhead for two seconds, a
// move every 16 ms as a pointer gives them, on the 30-minute project with a
// camera: the canvas takes the layout under the playhead from the motion
// timeline, so it shows the block's new place only when a build of the motion
// for it arrives.
void measureLayoutDrag(const QString &work, const QString &screen, const RecordingStudioServices &services) {
  QTemporaryDir folder;
  const QString project = QDir(folder.path()).filePath(QStringLiteral("Camera.glimmora-rec"));
  QDir().mkpath(project);
  QFile::copy(screen, QDir(project).filePath(QStringLiteral("screen.mov")));
  QFile::copy(longCamera(work), QDir(project).filePath(QStringLiteral("camera.mov")));
  RecordingEditDocument document = crowdedDocument();
  std::vector<RecordingCameraLayoutCue> layouts = document.cameraLayoutCues.value_or(std::vector<RecordingCameraLayoutCue>{});
  for (RecordingCameraLayoutCue &cue : layouts) cue.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::split);
  document.cameraLayoutCues = layouts;
  if (!CaptureManifest::writeDocument(QDir(project).filePath(QStringLiteral("edit.json")), document.toJson())) {
    std::fprintf(stderr, "cannot write the edit document\n");
    std::exit(1);
  }
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};
  RecordingStudioWindow window(QUrl::fromLocalFile(project), services, policy);
  window.resize(1360, 860);
  window.show();
  RecordingStudioModel &model = window.model();
  const auto waitFor = [](const std::function<bool()> &done) { return runEventsUntil(done, 60000); };
  if (!waitFor([&] { return model.isLoaded() && model.hasCameraVideo() && model.isMotionTimelineCurrent(); })) {
    std::printf("layout drag: the project with a camera did not open\n");
    return;
  }
  const RecordingCameraLayoutCue cue = model.cameraLayoutCues().at(25);
  // Where the block blends in: the layout there changes with every move of the block.
  model.seek(cue.start + 0.3);
  StudioTimelineLane &lane = *window.dock()->lane(StudioTrack::layouts);
  const QSizeF canvas(1280, 720);
  const auto shownLayout = [&] { return model.motionTimeline().layoutFrame(model.currentTime(), canvas); };
  int moves = 0;
  int layoutsShown = 0;
  auto last = shownLayout();
  QElapsedTimer dragging;
  lane.source().beginEdit(cue.id);
  dragging.start();
  QTimer pointer;
  pointer.setInterval(16);
  QObject::connect(&pointer, &QTimer::timeout, [&] {
    if (const auto now = shownLayout(); now != last) {
      ++layoutsShown;
      last = now;
    }
    if (dragging.elapsed() >= 2000) {
      pointer.stop();
      QCoreApplication::exit();
      return;
    }
    ++moves;
    lane.source().edit(StudioLaneEdit::move, 0.25 * std::sin(moves * 0.2));
    lane.refresh();
  });
  pointer.start();
  QCoreApplication::exec();
  lane.source().endEdit(StudioLaneEdit::move);
  // One build on its own: the time from the edit that ends the drag to its motion.
  QElapsedTimer building;
  building.start();
  const bool built = waitFor([&] { return model.isMotionTimelineCurrent(); });
  std::printf("dragging a camera layout over the playhead for 2 s (%d moves): the canvas's layout changed %d times; "
              "one motion build %s%.0f ms\n",
              moves, layoutsShown, built ? "" : "over ", double(building.elapsed()));
  timedApp()->report("dragging a layout");
  model.teardown();
}

void measurePlayback(const QString &work, const RecordingStudioServices &services, double seconds) {
  QTemporaryDir folder;
  const QString project = playbackProject(work, folder.path());
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};
  RecordingStudioWindow window(QUrl::fromLocalFile(project), services, policy);
  window.setInspectorPresented(false);
  window.resize(1400, 1300);
  window.show();
  RecordingStudioModel &model = window.model();
  runEventsUntil([&] { return model.isLoaded() && !model.player().frame().screen.isNull(); }, 30000);
  // Grows the window until the canvas is 1280 pixels wide.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const QRectF canvas = window.canvas()->canvasRect();
    const double pixels = canvas.width() * window.devicePixelRatioF();
    if (pixels >= kCanvasWidth - 0.5) break;
    const double grow = kCanvasWidth / std::max(1.0, pixels);
    window.resize(int(std::ceil(window.width() + canvas.width() * (grow - 1))),
                  int(std::ceil(window.height() + canvas.height() * (grow - 1))));
    QCoreApplication::processEvents();
  }
  const double canvasPixels = window.canvas()->canvasRect().width() * window.devicePixelRatioF();

  PaintedPictures painted(model);
  window.canvas()->installEventFilter(&painted);
  TurnWatch turns;
  QElapsedTimer wall;
  timedApp()->longest.clear();
  model.play();
  model.player().resetStatistics();
  turns.start();
  wall.start();
  QTimer::singleShot(int(seconds * 1000), qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  turns.stop();
  const double elapsed = double(wall.elapsed()) / 1000;
  model.pause();
  const auto statistics = model.player().statistics();
  std::printf("playback canvas width: %.0f px, camera %s, captions %s, clock %s\n", canvasPixels,
              model.hasCameraVideo() && model.style().camera.isVisible ? "shown" : "missing",
              model.subtitleCues().empty() ? "missing" : "shown",
              model.player().followsSoundOutput() ? "sound output" : "wall");
  std::printf("playback pictures painted per second: %.1f (player presented %.1f per second)\n",
              double(painted.count) / elapsed, double(statistics.presentedFrames) / elapsed);
  std::printf("longest frame while playing: %.1f ms\n", turns.longest);
  timedApp()->report("playing");
  window.model().teardown();
}

// A 30-minute recording as our recorder writes it: a size no block of the
// codec divides (the writer takes even sizes only), a variable
// frame rate (two seconds of movement each minute, a frame a second between)
// and two sound tracks; with the input capture of a pointer moving at 30
// samples a second, a press every five seconds and a keystroke every two.
QString recordedProject(const QString &work, const QString &folder) {
  const QString screen = QDir(work).filePath(QStringLiteral("recorded-30min-1022x574.mov"));
  if (!QFile::exists(screen)) {
    std::fprintf(stderr, "recording %s\n", qPrintable(screen));
    recordedmovie::Recipe recipe;
    recipe.size = QSize(1022, 574);
    recipe.seconds = kSeconds;
    recipe.moving.clear();
    for (int minute = 0; minute < int(kSeconds / 60); ++minute) recipe.moving.push_back({minute * 60.0, minute * 60.0 + 2});
    const auto recorded = recordedmovie::record(screen + QStringLiteral(".partial.mov"), recipe);
    if (!recorded) {
      std::fprintf(stderr, "cannot record %s: %s\n", qPrintable(screen), qPrintable(recorded.errorMessage()));
      std::exit(1);
    }
    QFile::rename(screen + QStringLiteral(".partial.mov"), screen);
  }
  const QString project = QDir(folder).filePath(QStringLiteral("Recorded.glimmora-rec"));
  QDir().mkpath(project);
  QFile::copy(screen, QDir(project).filePath(QStringLiteral("screen.mov")));
  CaptureManifest manifest;
  manifest.duration = kSeconds;
  manifest.pixelWidth = 1022;
  manifest.pixelHeight = 574;
  // As the recorder leaves it: the pointer is drawn by the Studio from the capture.
  manifest.pointerSynthesized = true;
  manifest.pressEffectsBaked = false;
  manifest.pressEffectsEnabled = true;
  manifest.includesSystemAudio = true;
  manifest.includesMicrophone = true;
  PointerCaptureFile capture;
  for (int i = 0; i < int(kSeconds * 30); ++i) {
    const double time = i / 30.0;
    PointerTravelSample sample;
    sample.time = time;
    sample.x = 0.5 + 0.4 * std::sin(time * 0.7);
    sample.y = 0.5 + 0.4 * std::cos(time * 0.3);
    capture.travel.push_back(sample);
  }
  for (int i = 0; i < int(kSeconds / 5); ++i)
    for (const auto phase : {PointerPressEvent::PressPhase::down, PointerPressEvent::PressPhase::up}) {
      PointerPressEvent press;
      press.time = i * 5.0 + (phase == PointerPressEvent::PressPhase::up ? 0.1 : 0);
      press.x = 0.5;
      press.y = 0.5;
      press.phase = phase;
      capture.presses.push_back(press);
    }
  for (int i = 0; i < int(kSeconds / 2); ++i)
    capture.keystrokes.push_back({i * 2.0 + 1, {QStringLiteral("Ctrl")}, QStringLiteral("S")});
  const auto encoded = capture.encode();
  QFile input(QDir(project).filePath(QStringLiteral("input.json")));
  if (!CaptureManifest::writeDocument(QDir(project).filePath(QStringLiteral("capture.json")), manifest.toJson()) ||
      !encoded || !input.open(QIODevice::WriteOnly) || input.write(*encoded) != encoded->size() ||
      !CaptureManifest::writeDocument(QDir(project).filePath(QStringLiteral("edit.json")), crowdedDocument().toJson())) {
    std::fprintf(stderr, "cannot write the project's documents\n");
    std::exit(1);
  }
  return project;
}

// The GUI thread's longest hold over `steps`, each one turn of the event loop
// run back to back, and the turns after them, until `done` holds (at most
// 20 s) and then 300 ms more.
double longestHold(const std::vector<std::function<void()>> &steps, const std::function<bool()> &done) {
  TurnWatch turns;
  turns.start();
  double longest = 0;
  for (const std::function<void()> &step : steps) {
    QElapsedTimer held;
    held.start();
    step();
    const double took = double(held.nsecsElapsed()) / 1e6;
    if (timedApp()->timing && steps.size() > 1) std::printf("  step %zu: %.1f ms\n", std::size_t(&step - steps.data()) + 1, took);
    longest = std::max(longest, took);
  }
  runEventsUntil(done, 20000);
  runEventsUntil([] { return false; }, 300);
  turns.stop();
  return std::max(longest, turns.longest);
}

double longestHold(const std::function<void()> &action, const std::function<bool()> &done) {
  return longestHold(std::vector<std::function<void()>>{action}, done);
}

// A split, a trim and an undo in a window playing the recording, then the
// export started right after an edit (what Ctrl+E runs), each with the GUI
// thread's longest hold; and the opening of the project before them.
void measureEdits(const QString &work, const RecordingStudioServices &services) {
  QTemporaryDir folder;
  const QString project = recordedProject(work, folder.path());
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};
  double opening = 0;
  RecordingStudioWindow *window = nullptr;
  opening = longestHold(
      [&] {
        QElapsedTimer parts;
        parts.start();
        window = new RecordingStudioWindow(QUrl::fromLocalFile(project), services, policy);
        window->resize(1360, 860);
        const double made = double(parts.nsecsElapsed()) / 1e6;
        window->show();
        if (timedApp()->timing)
          std::printf("  window made in %.1f ms, shown in %.1f ms more\n", made, double(parts.nsecsElapsed()) / 1e6 - made);
      },
      [&] { return window->model().isLoaded() && !window->model().player().frame().screen.isNull(); });
  RecordingStudioModel &model = window->model();
  if (!model.isLoaded()) {
    std::printf("edits: the recorded project did not open\n");
    return;
  }
  std::printf("recorded project (%.0f min, 1022x574, two sound tracks): longest hold while opening %.1f ms\n",
              model.duration() / 60, opening);
  timedApp()->report("opening the recorded project");
  // The edit's item plays and its motion is built.
  const auto settled = [&] {
    return model.isMotionTimelineCurrent() && model.player().duration().count() == std::llround(model.duration() * 1e6);
  };
  model.seek(600);
  model.play();
  const double split = longestHold([&] { model.splitClip(model.currentTime()); }, settled);
  const double afterSplit = model.duration();
  RecordingClipSegment segment = model.clipTimeline().segments.back();
  segment.sourceStart += 30;
  const double trim = longestHold([&] { model.trimClip(segment); }, settled);
  const double afterTrim = model.duration();
  const double undo = longestHold([&] { model.undo(); }, settled);
  std::printf("longest hold: split %.1f ms, trim %.1f ms, undo %.1f ms (durations %.1f, %.1f, %.1f s; player %.1f s)\n",
              split, trim, undo, afterSplit, afterTrim, model.duration(), double(model.player().duration().count()) / 1e6);
  timedApp()->report("editing");
  RecordingClipSegment trimmed = model.clipTimeline().segments.front();
  trimmed.sourceStart += 5;
  // The edit, the turn that shows it and the key that starts the export are
  // three turns of the event loop, as they are for the user: each is one hold.
  const double exporting = longestHold(
      {[&] { model.trimClip(trimmed); }, [] { QCoreApplication::processEvents(); }, [&] { model.exportMovie(); }},
      [&] { return model.exportState().isExporting() && model.isMotionTimelineCurrent(); });
  std::printf("longest hold: an edit and the export started right after it %.1f ms (%s)\n", exporting,
              model.exportState().isExporting() ? "exporting" : "not exporting");
  model.cancelExport();
  timedApp()->report("exporting after an edit");
  model.teardown();
  delete window;
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int cores = keepToProcessors(argc > 2 ? std::max(1, std::atoi(argv[2])) : 4);
  // As the application's own GUI thread does at its start.
  BackgroundPriority::giveCurrentThreadShortTurns();
  TimedApplication app(argc, argv);
  const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  const double playSeconds = argc > 3 ? std::max(1.0, std::atof(argv[3])) : 10;
  std::printf("processors: %d\n", cores);
  const QString screen = longScreen(work);

  RecordingEditDocumentNormalizer editDocuments;
  QThreadPool jobs;
  AppStudioExport exports(editDocuments, jobs);
  RecordingProjectStore projectStore(editDocuments);
  AppHistoryRecordings recordings(projectStore);
  QTemporaryDir historyFolder;
  ScreenshotHistoryStore history(historyFolder.path(), recordings);
  StudioProjectRegistry projects;
  QTemporaryDir annotationFolder;
  UserDefaults annotationDefaults(QDir(annotationFolder.path()).filePath(QStringLiteral("defaults.json")));
  // The look page's wallpapers, photo search, previews and colour chooser, as the annotation windows share them.
  AnnotationNetwork network;
  UnsplashClient unsplashClient(network, Keychain::system(), annotationDefaults);
  UnsplashBrowser unsplash(unsplashClient, annotationFolder.path() + QStringLiteral("/Wallpapers/Unsplash"));
  AnnotationWallpaperStore wallpapers(annotationDefaults, annotationFolder.path() + QStringLiteral("/Wallpapers"),
                                      AnnotationWallpaperPack::builtIn(), &network);
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  AnnotationColorPanelBridge colorPanel;
  const AnnotationBackgroundPickerCollaborators picker{wallpapers, unsplash, wallpaperPreviews, colorPanel};
  // A shelf of the application's own files and settings; its dialogs and neighbours are never reached here.
  ShelfTimerClock shelfClock;
  PreferenceShelfSettings shelfSettings{annotationDefaults};
  CaptureShelfImageFiles shelfImages{annotationDefaults};
  testsupport::EditingShelfHistory shelfHistory{history, projectStore};
  testsupport::FakeShelfDialogs shelfDialogs;
  testsupport::FakeShelfNeighbours shelfNeighbours;
  CaptureShelf shelf(annotationDefaults, shelfClock, shelfSettings, shelfImages, exports.shelfRecordings(), shelfHistory,
                     shelfDialogs, shelfNeighbours);
  StudioServices services(exports, history, shelf, projects, projectStore, editDocuments, picker);
  // The application registers its fonts on workers at launch, long before a
  // Studio window opens; here the first label would register them on the GUI
  // thread and count a one-time cost of the process as the window's opening.
  Font::registerInBackground(jobs);
  BrandFonts::registerFonts(jobs);
  Font::finishRegistrations();
  std::printf("load: %s\n", qPrintable(QString::fromLatin1(readLoad())));
  measureEdits(work, services.services());
  if (qgetenv("GLIMMORA_BENCH_EDITS_ONLY") == "1") return 0;
  QTemporaryDir folder;
  const QString project = QDir(folder.path()).filePath(QStringLiteral("Bench.glimmora-rec"));
  QDir().mkpath(project);
  QFile::copy(screen, QDir(project).filePath(QStringLiteral("screen.mov")));
  if (!CaptureManifest::writeDocument(QDir(project).filePath(QStringLiteral("edit.json")), crowdedDocument().toJson())) {
    std::fprintf(stderr, "cannot write the edit document\n");
    return 1;
  }

  QElapsedTimer opening;
  opening.start();
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};
  RecordingStudioWindow window(QUrl::fromLocalFile(project), services.services(), policy);
  window.resize(1360, 860);
  window.show();
  const double constructed = double(opening.nsecsElapsed()) / 1e6;
  QElapsedTimer toScreen;
  toScreen.start();
  // The first turn paints the window in its loading state.
  QCoreApplication::processEvents();
  const double shown = constructed + double(toScreen.nsecsElapsed()) / 1e6;
  TurnWatch openingTurns;
  openingTurns.start();
  // Painted once the canvas drew a frame of the compositor (not its placeholder or a kept frame).
  const auto painted = [&] { return window.model().isLoaded() && window.canvas()->composition().lastFrameWasExported(); };
  runEventsUntil(painted, 30000 - opening.elapsed());
  openingTurns.stop();
  std::printf("open to first painted picture: %.0f ms%s\n", double(opening.elapsed()),
              painted() ? "" : " (no picture within 30 s)");
  std::printf("window made in %.0f ms, on screen in its loading state after %.0f ms\n", constructed, shown);
  std::printf("longest frame while opening: %.1f ms\n", openingTurns.longest);
  app.report("opening");

  RecordingStudioModel &model = window.model();
  StudioTimelineDock &dock = *window.dock();
  const double scrubbing = longestFrame(200, [&](int i) {
    model.setHoverPreviewTime(std::nullopt);
    model.seek(kSeconds * i / 200);
  });
  std::printf("longest frame while scrubbing (200 seeks): %.1f ms\n", scrubbing);
  app.report("scrubbing");
  const double zooming = longestFrame(60, [&](int i) { dock.applyZoom(i < 30 ? 1.2 : 1 / 1.2, kSeconds / 3); });
  std::printf("longest frame while zooming (60 steps): %.1f ms\n", zooming);
  app.report("zooming");
  window.model().teardown();
  measureLayoutDrag(work, screen, services.services());
  measurePlayback(work, services.services(), std::min(playSeconds, kPlaybackSeconds - 1));
  return 0;
}
