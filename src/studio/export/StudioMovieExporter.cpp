#include "StudioMovieExporter.h"

#include "media/EditedSource.h"
#include "media/MovieProbe.h"
#include "media/MovieWriter.h"
#include "studio/export/CameraFrameFeed.h"
#include "studio/export/StudioExportAudio.h"
#include "studio/export/StudioExportEncoding.h"
#include "studio/export/StudioExportFiles.h"
#include "studio/export/StudioExportLog.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioCameraMatteTrack.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>

namespace {

using ExportClock = std::chrono::steady_clock;
using MovieError = RecordingStudioExporter::ExportError;

constexpr double kShortestEdit = RecordingClipTimeline::kShortestClip;
// Each stage waits for the next in slices this short, looking for a cancellation between them.
constexpr std::chrono::milliseconds kStageWait{2};
// Sound is written at most this far ahead of the pictures, so that the file interleaves well.
constexpr double kSoundLeadSeconds = 1.0;
// Decoded frames waiting for the compositors, in all.
constexpr std::size_t kDecodedAhead = 4;
// Compositors working side by side: one alone keeps the encoder waiting for
// frames while it draws the parts of a frame that run on one thread. Each
// screen picture goes to the other compositor than the one before, with every
// output frame that repeats it, so that a repeat is still drawn by the
// compositor that keeps the frame before it.
constexpr int kCompositionLanes = 2;
// Composed frames each compositor keeps ready for the writer, beyond those the writer queues itself.
constexpr std::size_t kComposedAhead = 1;
// Frames whose lane the writer's side may know ahead; more than can be on their way.
constexpr std::size_t kLaneOrderAhead = 64;
constexpr int kSoundChunkFrames = 4096;

double exportSecondsSince(ExportClock::time_point start) { return std::chrono::duration<double>(ExportClock::now() - start).count(); }

// A queue between two threads: push waits while it is full, pop while it is
// empty; close() lets pop drain what is left, stop() ends both at once.
template <typename T>
class StageQueue {
public:
  explicit StageQueue(std::size_t capacity) : m_capacity(capacity) {}

  bool push(T value) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_stopped || m_items.size() < m_capacity; });
    if (m_stopped) return false;
    m_items.push_back(std::move(value));
    m_changed.notify_all();
    return true;
  }
  std::optional<T> pop() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_stopped || m_closed || !m_items.empty(); });
    if (m_stopped || m_items.empty()) return std::nullopt;
    T value = std::move(m_items.front());
    m_items.pop_front();
    m_changed.notify_all();
    return value;
  }
  // The first item if there is one now, without waiting.
  std::optional<T> tryPop() {
    std::lock_guard lock(m_lock);
    if (m_stopped || m_items.empty()) return std::nullopt;
    T value = std::move(m_items.front());
    m_items.pop_front();
    m_changed.notify_all();
    return value;
  }
  void close() {
    std::lock_guard lock(m_lock);
    m_closed = true;
    m_changed.notify_all();
  }
  void stop() {
    std::lock_guard lock(m_lock);
    m_stopped = true;
    m_items.clear();
    m_changed.notify_all();
  }

private:
  std::size_t m_capacity;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<T> m_items;
  bool m_closed = false;
  bool m_stopped = false;
};

// The first failure of a stage.
class StageFailure {
public:
  void set(Failure failure) {
    std::lock_guard lock(m_lock);
    if (!m_failure) m_failure = std::move(failure);
  }
  [[nodiscard]] std::optional<Failure> get() const {
    std::lock_guard lock(m_lock);
    return m_failure;
  }

private:
  mutable std::mutex m_lock;
  std::optional<Failure> m_failure;
};

struct DecodedFrame {
  int index = 0;
  // The next output frame shows this same screen picture in the same clip.
  bool repeatsOnNextFrame = false;
  double editorTime = 0;
  double sourceTime = 0;
  QUuid segment;
  QImage screen;
  qint64 screenMicros = 0;
  std::optional<CameraFrameFeed::Picture> camera;
};

// A composed output frame on its way to the writer.
struct ComposedFrame {
  int index = 0;
  QImage picture;
};

struct StageSeconds {
  std::atomic<double> decode{0};
  std::atomic<double> camera{0};
  std::atomic<double> render{0};
  double writerWait = 0;
};

void addSeconds(std::atomic<double> &total, double seconds) {
  double now = total.load();
  while (!total.compare_exchange_weak(now, now + seconds)) {
  }
}

// The source times, in whole microseconds, of the output frames that show the
// camera cut out: the camera pictures on screen then are the ones the matte
// track makes mattes for.
std::vector<std::chrono::microseconds> neededMattes(const StudioFrameCompositor &compositor,
                                                   const RecordingClipTimeline &timeline, int framesPerSecond,
                                                   int frameCount) {
  std::vector<std::chrono::microseconds> needed;
  for (int i = 0; i < frameCount; ++i) {
    const double t = double(i) / framesPerSecond;
    const RecordingStudioLayout layout = compositor.frameLayout(t).layout;
    if (!(layout.cameraOpacity > 0.001) || !(layout.cameraCutout > 0.001) || !(layout.bubbleRect.width() > 0)) continue;
    if (const auto location = timeline.location(t))
      needed.emplace_back(std::llround(location->sourceTime * 1e6));
  }
  return needed;
}

// What an export reads: the edited screen movie, and the sound, the camera
// movie and the redactions that go with it.
struct ExportSources {
  RecordingClipTimeline timeline;
  double duration = 0;
  QSize size;
  std::unique_ptr<EditedSource> screen;
  std::unique_ptr<StudioExportAudio> sound;
  std::unique_ptr<CameraFrameFeed> camera;
  std::optional<RecordingRedactionFrameFilter> redactions;
};

// The screen movie, trimmed to the edit; no sound when the settings remove it.
Result<ExportSources> openSources(const RecordingStudioExporter::Configuration &configuration) {
  const VideoCompressionSettings &settings = configuration.exportSettings;
  const QString screenPath = configuration.screenURL.toLocalFile();
  const auto probe = MovieProbe::probe(screenPath);
  if (!probe) {
    auto reader = MovieReader::open(screenPath);
    return reader ? Failure(RecordingStudioExporter::description(MovieError::noVideoTrack)) : reader.error();
  }
  ExportSources sources;
  sources.timeline = configuration.clipTimeline.normalized(probe->durationSeconds.value_or(0));
  sources.duration = sources.timeline.duration();
  if (!(sources.duration >= kShortestEdit)) return RecordingStudioExporter::failure(MovieError::invalidTrimRange);
  if (!probe->hasVideo()) return RecordingStudioExporter::failure(MovieError::noVideoTrack);
  sources.size = StudioExportEncoding::outputSize(configuration.canvasSize, settings.resolution);
  auto opened = EditedSource::open(screenPath, sources.timeline.editedSegments(), MovieReader::Streams::video,
                                   StudioExportEncoding::decoderThreads(*probe->displaySize, QThread::idealThreadCount()));
  if (!opened) return opened.error();
  sources.screen = std::move(opened).value();

  if (!settings.removeAudio) {
    StudioExportAudio::Inputs inputs;
    inputs.screenPath = screenPath;
    inputs.clipTimeline = sources.timeline;
    if (configuration.audioReplacementURL) inputs.replacementPath = configuration.audioReplacementURL->toLocalFile();
    inputs.clips = configuration.audioClips;
    if (configuration.mediaDirectory) inputs.mediaDirectory = configuration.mediaDirectory->toLocalFile();
    inputs.volume = configuration.audioVolume;
    auto mixed = StudioExportAudio::open(inputs);
    if (!mixed) return mixed.error();
    sources.sound = std::move(mixed).value();
  }

  const StudioFrameOps *ops = studioFrameOps();
  if (configuration.cameraURL) {
    auto feed = CameraFrameFeed::open(configuration.cameraURL->toLocalFile(), configuration.cameraOffset,
                                      configuration.style.camera.beauty, ops);
    if (!feed) return feed.error();
    sources.camera = std::move(feed).value();
  }
  sources.redactions = RecordingRedactionFrameFilter::make(configuration.redactions);
  return sources;
}

// The writer of a temporary file, placed by the caller once the export succeeds.
struct ExportWriter {
  QUrl output;
  std::unique_ptr<MovieWriter> writer;
};

Result<ExportWriter> createWriter(const VideoCompressionSettings &settings, QSize size, bool hasSound) {
  const QUrl output = StudioExportFiles::temporaryOutputURL(enumName(settings.resolvedContainer()));
  if (!output.isLocalFile())
    return RecordingStudioExporter::failure(
        MovieError::writerFailed, QCoreApplication::translate("StudioExport", "The folder for exports could not be made."));
  auto created = MovieWriter::create(StudioExportEncoding::writerSettings(output.toLocalFile(), settings, size, hasSound));
  if (!created) return RecordingStudioExporter::failure(MovieError::writerFailed, created.errorMessage());
  return ExportWriter{output, std::move(created).value()};
}

// The cut-out's mattes: read from the matte movie beside the camera movie when it is up to date, else segmented ahead.
// Null when no frame shows the camera cut out.
std::shared_ptr<render::StudioCameraMatteTrack> attachCameraMattes(StudioFrameCompositor &compositor,
                                                                   const RecordingStudioExporter::Configuration &configuration,
                                                                   const ExportSources &sources, int fps, int frameCount) {
  if (!sources.camera || !configuration.cameraLayoutTimeline.usesCutout()) return nullptr;
  auto needed = neededMattes(compositor, sources.timeline, fps, frameCount);
  if (needed.empty()) return nullptr;
  const render::StudioRenderOps *renderOps = render::studioRenderOps();
  std::shared_ptr<render::StudioCameraMatteTrack> mattes = render::StudioCameraMatteTrack::open(
      configuration.cameraURL->toLocalFile(),
      std::chrono::microseconds(CameraFrameFeed::offsetMicros(configuration.cameraOffset)), std::move(needed),
      render::StudioCameraMatteGenerator::create(
          renderOps, render::makeStudioFaceDetector(renderOps, render::StudioFaceModelLoading::now)));
  if (mattes) {
    logLine(lcStudioExport, mattes->readsMatteMovie() ? QStringLiteral("Export mattes from the matte movie")
                                                      : QStringLiteral("Export mattes segmented from the camera movie"));
    compositor.setCameraMattes(mattes);
  }
  return mattes;
}

// What the decoding, the sound, the compositors and the writer share while they run side by side.
// Each frame goes through one lane, a decoded and a composed queue; `lanes`
// has the lane of each frame decoded, in order, for the writer's side.
// Thread-safety: every member but `seconds.writerWait` is read and written by several threads.
struct ExportPipeline {
  ExportPipeline(const RecordingStudioExporter::CancelFlag &cancelFlag, int laneCount)
      : cancel(cancelFlag), lanes(kLaneOrderAhead) {
    const std::size_t decodedPerLane = std::max<std::size_t>(2, kDecodedAhead / std::size_t(laneCount));
    for (int lane = 0; lane < laneCount; ++lane) {
      decoded.push_back(std::make_unique<StageQueue<DecodedFrame>>(decodedPerLane));
      composed.push_back(std::make_unique<StageQueue<ComposedFrame>>(kComposedAhead));
    }
  }

  [[nodiscard]] bool stopped() const { return abort.load() || cancel.isCancelled(); }
  [[nodiscard]] int laneCount() const { return int(decoded.size()); }
  // Ends every queue at once, waking whoever waits on one.
  void stopQueues() {
    lanes.stop();
    for (auto &queue : decoded) queue->stop();
    for (auto &queue : composed) queue->stop();
  }

  const RecordingStudioExporter::CancelFlag &cancel;
  std::atomic<bool> abort{false};
  StageFailure decodeFailure;
  StageFailure soundFailure;
  StageFailure videoFailure;
  StageSeconds seconds;
  std::atomic<double> videoSeconds{-1};
  std::atomic<bool> videoDone{false};
  StageQueue<int> lanes;
  std::vector<std::unique_ptr<StageQueue<DecodedFrame>>> decoded;
  std::vector<std::unique_ptr<StageQueue<ComposedFrame>>> composed;
};

// Hands a decoded frame to its lane: the lane of the frame before it when it
// repeats that frame's screen picture, or its camera picture for a second
// frame, else the next lane.
class LaneDealer {
public:
  explicit LaneDealer(ExportPipeline &pipeline) : m_pipeline(pipeline) {}
  bool deal(DecodedFrame frame) {
    if (m_held) {
      m_held->repeatsOnNextFrame =
          frame.segment == m_held->segment && frame.screen.cacheKey() == m_held->screen.cacheKey();
      const bool cameraRepeats = frame.camera && m_held->camera &&
                                 frame.camera->image.cacheKey() == m_held->camera->image.cacheKey();
      const bool sameLane = m_held->repeatsOnNextFrame || (cameraRepeats && m_run < 2);
      if (!send()) return false;
      if (sameLane) {
        ++m_run;
      } else {
        m_lane = (m_lane + 1) % m_pipeline.laneCount();
        m_run = 1;
      }
    }
    m_held = std::move(frame);
    return true;
  }
  // The last frame, which repeats nothing after it.
  bool flush() { return !m_held || send(); }

private:
  bool send() {
    const bool sent = m_pipeline.lanes.push(m_lane) &&
                      m_pipeline.decoded[std::size_t(m_lane)]->push(std::move(*m_held));
    m_held.reset();
    return sent;
  }
  ExportPipeline &m_pipeline;
  std::optional<DecodedFrame> m_held;
  int m_lane = 0;
  // Frames in a row dealt to m_lane.
  int m_run = 1;
};

// On the decoding thread: the screen frames of the edit, redacted, each with its camera picture.
void decodeFrames(ExportPipeline &pipeline, ExportSources &sources, int fps, int frameCount) {
  LaneDealer dealer(pipeline);
  bool dealt = true;
  for (int i = 0; i < frameCount && !pipeline.stopped(); ++i) {
    const double t = double(i) / fps;
    const auto location = sources.timeline.location(t);
    if (!location) break;
    const auto decodeStart = ExportClock::now();
    auto picture = sources.screen->videoFrame(MovieMicros(std::llround(t * 1e6)));
    addSeconds(pipeline.seconds.decode, exportSecondsSince(decodeStart));
    if (!picture) {
      if (!sources.screen->lastError().isEmpty()) pipeline.decodeFailure.set(Failure(sources.screen->lastError()));
      break;
    }
    DecodedFrame frame{i, false, t, location->sourceTime, location->segmentID, picture->image, picture->time.count(), std::nullopt};
    if (sources.redactions) frame.screen = sources.redactions->apply(frame.screen, location->sourceTime);
    if (sources.camera) {
      const auto cameraStart = ExportClock::now();
      frame.camera = sources.camera->latestFrame(location->sourceTime);
      addSeconds(pipeline.seconds.camera, exportSecondsSince(cameraStart));
    }
    if (!(dealt = dealer.deal(std::move(frame)))) break;
  }
  if (dealt && !pipeline.stopped()) dealer.flush();
  pipeline.lanes.close();
  for (auto &queue : pipeline.decoded) queue->close();
}

// On the sound thread: the mixed sound, kept no further than kSoundLeadSeconds ahead of the pictures.
void pumpSound(ExportPipeline &pipeline, StudioExportAudio &sound, MovieWriter &writer, const StageFailure &writerFailure) {
  while (!pipeline.stopped()) {
    const std::int64_t at = sound.nextFrame();
    const std::vector<float> samples = sound.next(kSoundChunkFrames);
    if (samples.empty()) break;
    if (!sound.lastError().isEmpty()) {
      pipeline.soundFailure.set(Failure(sound.lastError()));
      break;
    }
    const double time = double(at) / StudioExportAudio::kSampleRate;
    while (!pipeline.stopped() && !pipeline.videoDone && time > pipeline.videoSeconds + kSoundLeadSeconds)
      std::this_thread::sleep_for(kStageWait);
    const int frames = int(samples.size() / 2);
    while (!pipeline.stopped() && !writer.waitForAudioRoom(frames, kStageWait))
      if (writerFailure.get()) break;
    if (pipeline.stopped()) break;
    if (!writer.appendAudio(0, samples.data(), frames, MovieMicros(std::llround(time * 1e6)))) {
      pipeline.soundFailure.set(writerFailure.get().value_or(RecordingStudioExporter::failure(MovieError::writerFailed)));
      break;
    }
  }
  // A failed sound stops the pictures too.
  if (pipeline.soundFailure.get()) pipeline.abort = true;
}

// A frame begun in the compositor, with the output frame it is.
struct BegunFrame {
  StudioFrameCompositor::PendingFrame frame;
  int index = 0;
};

// On a compositor's thread: composes the decoded frames of one lane and hands
// them on in order, one frame deep while more frames are there: frame i is
// begun before the lane's frame before it is finished, so that the work begun
// for one runs while the other is drawn. A lane with no frame waiting finishes
// the one begun before it waits: the writer may need it to go on.
void composeLane(ExportPipeline &pipeline, int lane, StudioFrameCompositor &compositor, StudioFramePool &pool) {
  StageQueue<DecodedFrame> &decoded = *pipeline.decoded[std::size_t(lane)];
  StageQueue<ComposedFrame> &composed = *pipeline.composed[std::size_t(lane)];
  double renderSeconds = 0;
  const auto finishAndHandOn = [&](BegunFrame &begun) {
    const auto renderStart = ExportClock::now();
    compositor.finish(begun.frame);
    renderSeconds += exportSecondsSince(renderStart);
    return !pipeline.stopped() && composed.push(ComposedFrame{begun.index, std::move(begun.frame.destination)});
  };

  std::optional<BegunFrame> pending;
  bool failed = false;
  while (!pipeline.stopped()) {
    std::optional<DecodedFrame> current = decoded.tryPop();
    if (!current) {
      if (pending && !finishAndHandOn(*pending)) {
        failed = true;
        break;
      }
      pending.reset();
      current = decoded.pop();
      if (!current) break;
    }
    StudioFrameCompositor::Frame frame;
    frame.screen = current->screen;
    if (current->camera) {
      frame.camera = current->camera->image;
      frame.cameraTime = current->camera->time;
      frame.cameraMicros = current->camera->micros;
    }
    frame.screenMicros = current->screenMicros;
    frame.editorTime = current->editorTime;
    frame.sourceTime = current->sourceTime;
    frame.sourceRepeatsOnNextFrame = current->repeatsOnNextFrame;
    const auto renderStart = ExportClock::now();
    auto begun = compositor.begin(frame, pool);
    renderSeconds += exportSecondsSince(renderStart);
    if (!begun) {
      pipeline.videoFailure.set(begun.error());
      pipeline.abort = true;
      failed = true;
      break;
    }
    if (pending && !finishAndHandOn(*pending)) {
      failed = true;
      break;
    }
    pending = BegunFrame{std::move(begun).value(), current->index};
  }
  // The last frame begun, unless the export stopped: then it is dropped.
  if (!failed && pending && !pipeline.stopped()) finishAndHandOn(*pending);
  addSeconds(pipeline.seconds.render, renderSeconds);
  composed.close();
}

// On the calling thread: takes the composed frames in their order from their
// lanes and appends them to the writer, waiting for room rather than dropping
// any. Returns how many frames were appended.
int appendFrames(ExportPipeline &pipeline, MovieWriter &writer, const StageFailure &writerFailure, int fps,
                 int frameCount, const RecordingStudioExporter::Progress &progress) {
  int appended = 0;
  for (int i = 0; !pipeline.stopped(); ++i) {
    const std::optional<int> lane = pipeline.lanes.pop();
    if (!lane) break;
    std::optional<ComposedFrame> frame = pipeline.composed[std::size_t(*lane)]->pop();
    // A lane that ends early (a failure, the end of the decoded frames) ends the movie there.
    if (!frame || frame->index != i) break;
    const auto waitStart = ExportClock::now();
    while (!pipeline.stopped() && !writer.waitForVideoRoom(kStageWait))
      if (writerFailure.get()) break;
    pipeline.seconds.writerWait += exportSecondsSince(waitStart);
    if (pipeline.stopped()) break;
    const double time = double(i) / fps;
    if (!writer.appendVideo(frame->picture, MovieMicros(std::llround(time * 1e6)))) {
      pipeline.videoFailure.set(writerFailure.get().value_or(RecordingStudioExporter::failure(MovieError::writerFailed)));
      break;
    }
    ++appended;
    pipeline.videoSeconds = time;
    if (progress && i % 10 == 0) progress(std::min(double(i) / frameCount, 0.98));
  }
  return appended;
}

// Writes a boolean as the statistics line has it.
QString trueOrFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

void logExportStatistics(const std::vector<std::unique_ptr<StudioFrameCompositor>> &compositors,
                         const ExportPipeline &pipeline, const RecordingExportTiming &timing, int appended) {
  StudioFrameCompositor::Statistics statistics;
  for (const auto &compositor : compositors) {
    const StudioFrameCompositor::Statistics &lane = compositor->statistics();
    statistics.rendererScreenFrames += lane.rendererScreenFrames;
    statistics.reusedScreenFrames += lane.reusedScreenFrames;
    statistics.reusedComposedFrames += lane.reusedComposedFrames;
    statistics.rendererSeconds += lane.rendererSeconds;
    statistics.matteWaitSeconds += lane.matteWaitSeconds;
  }
  const auto seconds = [](double value) { return QString::number(value, 'f', 6); };
  logLine(lcStudioExport,
          QStringLiteral("Export frames=%1 fps=%2 motionBlur=%3 Metal blur frames=%4 reusedScreenFrames=%5 "
                         "reusedComposedFrames=%6 renderSeconds=%7 metalSeconds=%8 cutoutWaitSeconds=%9 "
                         "decodeSeconds=%10 cameraSeconds=%11 writerWaitSeconds=%12")
              .arg(QString::number(appended), seconds(timing.framesPerSecond), trueOrFalse(timing.motionBlurEnabled),
                   QString::number(statistics.rendererScreenFrames), QString::number(statistics.reusedScreenFrames),
                   QString::number(statistics.reusedComposedFrames), seconds(pipeline.seconds.render.load()),
                   seconds(statistics.rendererSeconds), seconds(statistics.matteWaitSeconds))
              .arg(seconds(pipeline.seconds.decode.load()), seconds(pipeline.seconds.camera.load()),
                   seconds(pipeline.seconds.writerWait)));
}

// The first reason the export stopped: a cancellation, then the pictures, the decoding, the sound.
std::optional<Failure> pipelineFailure(const ExportPipeline &pipeline) {
  if (pipeline.cancel.isCancelled()) return RecordingStudioExporter::failure(MovieError::cancelled);
  if (auto video = pipeline.videoFailure.get()) return video;
  if (auto decoding = pipeline.decodeFailure.get()) return decoding;
  if (auto soundError = pipeline.soundFailure.get()) return soundError;
  return std::nullopt;
}

// Whatever stopped the export, the partial file goes with it.
Result<QUrl> finishOutput(const ExportPipeline &pipeline, ExportWriter &writer,
                          const RecordingStudioExporter::Progress &progress) {
  if (const std::optional<Failure> failure = pipelineFailure(pipeline)) {
    writer.writer->cancel();
    QFile::remove(writer.output.toLocalFile());
    return *failure;
  }
  if (auto finished = writer.writer->finish(); !finished) {
    QFile::remove(writer.output.toLocalFile());
    return RecordingStudioExporter::failure(MovieError::writerFailed, finished.errorMessage());
  }
  if (progress) progress(1.0);
  return writer.output;
}

Result<QUrl> runExport(const RecordingStudioExporter::Configuration &configuration,
                       const RecordingStudioExporter::Progress &progress,
                       const std::shared_ptr<RecordingStudioExporter::CancelFlag> &cancel) {
  const VideoCompressionSettings &settings = configuration.exportSettings;
  const int fps = StudioExportEncoding::framesPerSecond(settings);
  auto opened = openSources(configuration);
  if (!opened) return opened.error();
  ExportSources sources = std::move(opened).value();

  auto created = createWriter(settings, sources.size, sources.sound != nullptr);
  if (!created) return created.error();
  ExportWriter writer = std::move(created).value();
  StageFailure writerFailure;
  writer.writer->setFailureHandler([&writerFailure](const Failure &failure) {
    writerFailure.set(RecordingStudioExporter::failure(MovieError::writerFailed, failure.message));
  });

  const RecordingExportTiming timing{double(fps), settings.resolvedMotionBlur()};
  const auto makeCompositor = [&] {
    return std::make_unique<StudioFrameCompositor>(configuration, sources.size, timing, sources.camera != nullptr,
                                                   StudioFrameCompositor::switchesFromEnvironment());
  };
  std::vector<std::unique_ptr<StudioFrameCompositor>> compositors;
  compositors.push_back(makeCompositor());
  const int frameCount = std::max(1, int(std::llround(sources.duration * fps)));
  const auto mattes = attachCameraMattes(*compositors.front(), configuration, sources, fps, frameCount);
  // The matte track hands its mattes out in the order of the frames and lets
  // the older ones go: a cut-out camera keeps to one compositor.
  const int lanes = mattes ? 1 : std::clamp(frameCount, 1, kCompositionLanes);
  while (int(compositors.size()) < lanes) compositors.push_back(makeCompositor());

  // Decoding, the sound and each compositor run on threads of their own; appending to the writer runs here.
  ExportPipeline pipeline(*cancel, lanes);
  std::thread decoder([&] { decodeFrames(pipeline, sources, fps, frameCount); });
  std::thread soundPump;
  if (sources.sound) soundPump = std::thread([&] { pumpSound(pipeline, *sources.sound, *writer.writer, writerFailure); });
  // One pool for every lane: a frame the writer lets go serves whichever lane needs one next.
  StudioFramePool pool(sources.size);
  std::vector<std::thread> composers;
  for (int lane = 0; lane < lanes; ++lane)
    composers.emplace_back([&pipeline, &pool, lane, compositor = compositors[std::size_t(lane)].get()] {
      composeLane(pipeline, lane, *compositor, pool);
    });
  const int appended = appendFrames(pipeline, *writer.writer, writerFailure, fps, frameCount, progress);
  pipeline.videoDone = true;
  if (pipeline.videoFailure.get() || pipeline.decodeFailure.get()) pipeline.abort = true;
  pipeline.stopQueues();
  decoder.join();
  for (std::thread &composer : composers) composer.join();
  if (mattes) mattes->cancel();
  if (soundPump.joinable()) soundPump.join();

  logExportStatistics(compositors, pipeline, timing, appended);
  return finishOutput(pipeline, writer, progress);
}

}  // namespace

Result<QUrl> StudioMovieExporter::run(const Configuration &configuration, const Progress &progress,
                                      const std::shared_ptr<CancelFlag> &cancel) {
  const auto started = ExportClock::now();
  const auto flag = cancel ? cancel : std::make_shared<CancelFlag>();
  Result<QUrl> result = runExport(configuration, progress, flag);
  if (result) logLine(lcStudioExport, QStringLiteral("Export completed totalSeconds=%1").arg(exportSecondsSince(started), 0, 'f', 6));
  return result;
}

QFuture<Result<QUrl>> StudioMovieExporter::exportMovie(const Configuration &configuration, Progress progress,
                                                       std::shared_ptr<CancelFlag> cancel) {
  if (!cancel) cancel = std::make_shared<CancelFlag>();
  return m_threads.start([configuration, progress = std::move(progress), cancel] { return run(configuration, progress, cancel); },
                         cancel);
}
