#pragma once

// What the Studio model's tests share: a project folder builder, the delays
// on a clock the test moves, and stand-ins for the services a test cannot run
// for real (the exporters, the transcriber, the notifier, the alert, the shelf).
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/AnnotationNetwork.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/UnsplashClient.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationEditorCollaborators.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "desktop/AppActivationPolicy.h"
#include "recording/StudioProjectRegistry.h"
#include "media/EditedMoviePlayer.h"
#include "media/ManualPlaybackClock.h"
#include "media/TestMovie.h"
#include "platform/UserDefaults.h"
#include "recording/CaptureManifest.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSession.h"
#include "studio/export/ExportFolderVideoFileActions.h"
#include "studio/export/LauncherExportProgress.h"
#include "studio/export/ProbedReplacementAudioLoader.h"
#include "studio/export/RecordingAudioExporter.h"
#include "studio/export/RecordingExportNotifier.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/export/StudioExportFiles.h"
#include "studio/document/RecordingEditDocument.h"
#include "studio/look/RecordingStudioStylePresetStore.h"
#include "studio/model/ProbingMediaInspector.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/model/RecordingTranscriber.h"
#include "studio/model/StudioCameraMatteCache.h"
#include "studio/model/StudioFailureAlerts.h"
#include "studio/model/StudioProjectHousekeeping.h"
#include "studio/model/StudioScheduler.h"
#include "support/FakeEditDocumentNormalizer.h"
#include "support/FakeEditorShelfTuck.h"
#include "support/InMemoryKeychain.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPromise>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <utility>

namespace studiotest {

// Delays that run only when the test moves the clock on.
class ManualStudioScheduler final : public StudioScheduler {
public:
  void schedule(double seconds, QObject *context, const StudioTask &task, std::function<void()> action) override {
    m_pending.push_back({m_now + seconds, m_sequence++, QPointer<QObject>(context), task, std::move(action)});
  }

  // Runs, in time order, every action that falls due within `seconds`.
  void advance(double seconds) {
    const double until = m_now + seconds;
    while (true) {
      auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
        return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
      });
      if (next == m_pending.end() || next->due > until + 1e-9) break;
      Pending due = std::move(*next);
      m_pending.erase(next);
      m_now = std::max(m_now, due.due);
      if (due.context && !due.task.isCancelled()) due.action();
    }
    m_now = until;
  }

  [[nodiscard]] std::size_t pendingCount() const {
    return std::size_t(std::count_if(m_pending.begin(), m_pending.end(),
                                     [](const Pending &p) { return p.context && !p.task.isCancelled(); }));
  }

private:
  struct Pending {
    double due;
    int sequence;
    QPointer<QObject> context;
    StudioTask task;
    std::function<void()> action;
  };
  std::vector<Pending> m_pending;
  double m_now = 0;
  int m_sequence = 0;
};

// A render the test finishes (or fails) by hand.
struct HeldRun {
  std::shared_ptr<QPromise<Result<QUrl>>> promise = std::make_shared<QPromise<Result<QUrl>>>();
  std::function<void(double)> progress;
  std::shared_ptr<RecordingStudioExporter::CancelFlag> cancel;

  void finish(const Result<QUrl> &result) {
    promise->addResult(result);
    promise->finish();
  }
};

class FakeStudioExporter final : public RecordingStudioExporter {
public:
  QFuture<Result<QUrl>> exportMovie(const Configuration &configuration, Progress progress,
                                    std::shared_ptr<CancelFlag> cancel) override {
    configurations.push_back(configuration);
    runs.push_back({});
    runs.back().progress = std::move(progress);
    runs.back().cancel = std::move(cancel);
    runs.back().promise->start();
    return runs.back().promise->future();
  }
  std::vector<Configuration> configurations;
  std::vector<HeldRun> runs;
};

class FakeAudioExporter final : public RecordingAudioExporter {
public:
  QFuture<Result<QUrl>> exportAudio(const Configuration &configuration, Progress progress,
                                    std::shared_ptr<CancelFlag> cancel) override {
    configurations.push_back(configuration);
    runs.push_back({});
    runs.back().progress = std::move(progress);
    runs.back().cancel = std::move(cancel);
    runs.back().promise->start();
    return runs.back().promise->future();
  }
  std::vector<Configuration> configurations;
  std::vector<HeldRun> runs;
};

class FakeTranscriber final : public RecordingTranscriber {
public:
  QFuture<Result<RecordingTranscript>> transcribe(const QString &path) override {
    paths << path;
    promise = std::make_shared<QPromise<Result<RecordingTranscript>>>();
    promise->start();
    return promise->future();
  }
  void finish(const Result<RecordingTranscript> &result) {
    promise->addResult(result);
    promise->finish();
  }
  QStringList paths;
  std::shared_ptr<QPromise<Result<RecordingTranscript>>> promise;
};

// Saves into a folder of the test's own, as the export folder would.
class FolderVideoFiles final : public VideoFileActions {
public:
  explicit FolderVideoFiles(QString folder) : m_folder(std::move(folder)) {}
  QFuture<Result<QUrl>> saveToDefaultLocation(const QUrl &source, const std::optional<QString> &name) override {
    requests.emplace_back(source, name);
    if (failure) return QtFuture::makeReadyFuture(Result<QUrl>(Failure(*failure)));
    return QtFuture::makeReadyFuture(ExportFolderVideoFileActions::saveInto(m_folder, source, name));
  }
  std::vector<std::pair<QUrl, std::optional<QString>>> requests;
  std::optional<QString> failure;

private:
  QString m_folder;
};

class RecordingNotifier final : public RecordingExportNotifier {
public:
  void notifySuccess(const QUrl &fileURL) override { notified.push_back(fileURL); }
  void reveal(const QString &path) override { revealed << path; }
  std::vector<QUrl> notified;
  QStringList revealed;
};

class RecordingHousekeeping final : public StudioProjectHousekeeping {
public:
  Result<void> trashProject(const RecordingSession &session) override {
    trashed << session.path();
    if (trashFailure) return Result<void>::failure(*trashFailure);
    QDir(session.path()).removeRecursively();
    return Result<void>::success();
  }
  void dismissShelfCards(const QUrl &folder) override { shelfFolders << folder; }
  void dismissShelfVideo(const QUrl &url) override { shelfVideos << url; }
  void removeHistoryItem(const RecordingSession &session) override { historyRemoved << session.path(); }

  QStringList trashed;
  QList<QUrl> shelfFolders;
  QList<QUrl> shelfVideos;
  QStringList historyRemoved;
  std::optional<QString> trashFailure;
};

class RecordingAlerts final : public StudioFailureAlerts {
public:
  void present(const QString &message, const Failure &failure, const std::optional<QString> &detail) override {
    messages << message;
    descriptions << failure.message;
    details << detail.value_or(QString());
  }
  QStringList messages;
  QStringList descriptions;
  QStringList details;
};

class FakeCameraMatte final : public StudioCameraMatteCache {
public:
  bool isComplete(const QUrl &) const override { return complete; }
  QFuture<void> generate(const QUrl &url) override {
    generated << url;
    promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise->future();
  }
  void prewarm() override { ++prewarms; }
  bool complete = false;
  QList<QUrl> generated;
  int prewarms = 0;
  std::shared_ptr<QPromise<void>> promise;
};

// Every service, for one test.
struct Services {
  QTemporaryDir folder;
  UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
  StudioProjectRegistry registry;
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore projectStore{editDocuments};
  RecordingStudioStylePresetStore presetStore{defaults};
  ProbingMediaInspector media;
  FakeTranscriber transcriber;
  FakeStudioExporter exporter;
  FakeAudioExporter audioExporter;
  ProbedReplacementAudioLoader replacementAudio;
  LauncherExportProgress dockProgress;
  RecordingNotifier notifier;
  FolderVideoFiles videoFiles{folder.filePath(QStringLiteral("Exports"))};
  RecordingHousekeeping housekeeping;
  RecordingAlerts alerts;
  FakeCameraMatte cameraMatte;
  ManualStudioScheduler scheduler;
  QThreadPool loading;
  AnnotationNetwork network;
  testsupport::InMemoryKeychain keychain;
  UnsplashClient unsplashClient{network, keychain, defaults};
  UnsplashBrowser unsplash{unsplashClient, folder.filePath(QStringLiteral("Wallpapers/Unsplash"))};
  AnnotationWallpaperStore wallpaperStore{defaults, folder.filePath(QStringLiteral("Wallpapers")), {}, &network};
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  AnnotationColorPanelBridge colorPanel;
  std::shared_ptr<ManualPlaybackClock> clock = std::make_shared<ManualPlaybackClock>();
  // The windows' activation policy; no shelf to tuck here.
  testsupport::FakeEditorShelfTuck shelfTuck;
  AppActivationPolicy policy{shelfTuck};

  Services() { defaults.setBool(QStringLiteral("revealExportInFinder"), false); }
  // A render a test left running ends while the services its continuation reaches still exist;
  // ended later, its queued continuation would run in the next test against destroyed fakes.
  ~Services() {
    for (std::vector<HeldRun> *runs : {&exporter.runs, &audioExporter.runs})
      for (HeldRun &run : *runs)
        if (!run.promise->future().isFinished())
          run.finish(RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::cancelled));
    for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
  }
  Services(const Services &) = delete;
  Services &operator=(const Services &) = delete;

  [[nodiscard]] RecordingStudioServices bundle() {
    return RecordingStudioServices{registry,       projectStore,  editDocuments,   presetStore,     defaults,   media,
                                   transcriber,    exporter,      audioExporter,   replacementAudio,
                                   dockProgress,   notifier,      videoFiles,      housekeeping,
                                   alerts,         cameraMatte,   scheduler,       loading,
                                   wallpaperStore, unsplash,      wallpaperPreviews, colorPanel,
                                   EditedMoviePlayer::Options{clock, false, 4}};
  }
  // What the inspector's background picker and text colours offer.
  [[nodiscard]] AnnotationBackgroundPickerCollaborators background() {
    return {wallpaperStore, unsplash, wallpaperPreviews, colorPanel};
  }
};

// A movie written once per process and name, in the sandbox.
inline QString sharedMovie(const QString &name, const testmovie::Recipe &recipe) {
  const QString path = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("movies/") + name);
  if (!QFile::exists(path)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  }
  return path;
}

// What tenSecondScreen() records: 10 s of a 160 × 96 area, moving for the
// first three seconds and the last three (60 frames a second), still in
// between (a frame a second), with a tone on both sound tracks at each flash.
inline recordedmovie::Recipe tenSecondScreenRecipe() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(160, 96);
  recipe.seconds = 10;
  recipe.moving = {{0, 3}, {7, 10}};
  recipe.flashes = {0.5, 2.0, 5.0, 8.5};
  return recipe;
}

inline const recordedmovie::Recorded &tenSecondRecording() {
  return recordedmovie::shared(QStringLiteral("screen-10s.mov"), tenSecondScreenRecipe());
}

// The screen movie of a recording project, as our recorder writes it.
inline QString tenSecondScreen() { return tenSecondRecording().path; }

inline QString sixSecondCamera() {
  testmovie::Recipe recipe;
  recipe.seconds = 6;
  recipe.audio = false;
  return sharedMovie(QStringLiteral("camera-6s.mov"), recipe);
}

// A recording project folder of the test's own.
class ProjectFolder {
public:
  explicit ProjectFolder(const QString &name = QStringLiteral("Demo")) {
    m_path = QDir(m_root.path()).filePath(name + QStringLiteral(".glimmora-rec"));
    QDir().mkpath(m_path);
    QFile::copy(tenSecondScreen(), file(QStringLiteral("screen.mov")));
  }

  [[nodiscard]] QString path() const { return m_path; }
  [[nodiscard]] QUrl url() const { return QUrl::fromLocalFile(m_path); }
  [[nodiscard]] QString file(const QString &name) const { return QDir(m_path).filePath(name); }
  [[nodiscard]] RecordingSession session() const { return RecordingSession{url()}; }

  void addCamera() { QFile::copy(sixSecondCamera(), file(QStringLiteral("camera.mov"))); }

  void writeManifest(const std::function<void(CaptureManifest &)> &change = {}) {
    CaptureManifest manifest;
    manifest.duration = 10;
    manifest.pixelWidth = 160;
    manifest.pixelHeight = 96;
    if (change) change(manifest);
    ASSERT_TRUE(CaptureManifest::writeDocument(file(QStringLiteral("capture.json")), manifest.toJson()));
  }

  void writeInput(const PointerCaptureFile &capture) {
    ASSERT_TRUE(CaptureManifest::writeDocument(file(QStringLiteral("input.json")), capture.toJson()));
  }

  void writeEdit(const RecordingEditDocument &document, const QString &name = QStringLiteral("edit.json")) {
    ASSERT_TRUE(CaptureManifest::writeDocument(file(name), document.toJson()));
  }

  [[nodiscard]] std::optional<RecordingEditDocument> readEdit(const QString &name = QStringLiteral("edit.json")) const {
    return RecordingEditDocumentFiles::read(file(name));
  }

private:
  QTemporaryDir m_root;
  QString m_path;
};

// A press at a moment, in the middle of the frame.
inline PointerPressEvent press(double time, PointerPressEvent::PressPhase phase = PointerPressEvent::PressPhase::down) {
  PointerPressEvent event;
  event.time = time;
  event.x = 0.5;
  event.y = 0.5;
  event.button = 0;
  event.phase = phase;
  return event;
}

// Opens a model on the folder and waits until it has loaded (or failed).
inline std::unique_ptr<RecordingStudioModel> openedModel(Services &services, const QUrl &url) {
  auto model = std::make_unique<RecordingStudioModel>(url, services.bundle());
  model->load();
  EXPECT_TRUE(testsupport::waitUntil([&] { return model->isLoaded() || model->loadError(); }, 10000));
  return model;
}

// Waits until the player shows both its pictures at `seconds`: the screen's and
// the camera's decoders answer a seek each in its own time.
inline bool waitUntilShowing(const RecordingStudioModel &model, double seconds) {
  const auto near = [seconds](MovieMicros time) { return std::abs(double(time.count()) / 1e6 - seconds) < 0.1; };
  return testsupport::waitUntil([&] {
    const EditedMoviePlayer::Frame &frame = model.player().frame();
    return near(frame.screenTime) && (!model.hasCameraVideo() || near(frame.cameraTime));
  }, 5000);
}

// Holds the only thread of a pool until released, so work queued behind it waits.
class PoolGate {
public:
  explicit PoolGate(QThreadPool &pool)
      : m_open(std::make_shared<QSemaphore>()), m_started(std::make_shared<std::atomic<bool>>(false)) {
    pool.setMaxThreadCount(1);
    pool.start([open = m_open, started = m_started] {
      started->store(true);
      open->acquire();
    });
  }
  ~PoolGate() { release(); }
  // The pool reached the gate: whatever was queued before it is done.
  [[nodiscard]] bool isHolding() const { return m_started->load(); }
  void release() {
    if (!std::exchange(m_released, true)) m_open->release();
  }

private:
  std::shared_ptr<QSemaphore> m_open;
  std::shared_ptr<std::atomic<bool>> m_started;
  bool m_released = false;
};

// Lets the GUI thread's event loop go round `turns` times.
inline void turnEventLoop(int turns) {
  int turned = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turned; });
  ticker.start(0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return turned >= turns; }, 5000));
}

}  // namespace studiotest
