// Screen recording under load, as bench/recording-bench.sh runs it:
//   recording_bench flasher               a window with a moving bar that flashes white once a
//                                          second while a click plays on the default sink
//   recording_bench record <seconds> <dir> records the display (with system audio) into <dir>
//                                          and prints frames, drops and processor time
//   recording_bench analyze <movie> <x> <y> prints the offset between each flash and its click
//   recording_bench convert <w> <h> <frames> times the writer's picture conversion against swscale's
#include "ProcessCpuTime.h"
#include "media/I420FrameConverter.h"
#include "platform/Displays.h"
#include "platform/MonotonicClock.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/SystemRecordingDesktop.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kBenchRate = 48000;
constexpr double kClickSeconds = 0.01;

// Plays silence with a click at every whole second of the monotonic clock,
// placed by the stream's own playback time so that it is heard on the second.
class ClickPlayer {
public:
  bool start() {
    m_loop = pa_threaded_mainloop_new();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "recording bench");
    pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(m_loop);
    pa_threaded_mainloop_lock(m_loop);
    while (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        pa_threaded_mainloop_unlock(m_loop);
        return false;
      }
      pa_threaded_mainloop_unlock(m_loop);
      QThread::msleep(10);
      pa_threaded_mainloop_lock(m_loop);
    }
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, kBenchRate, 1};
    m_stream = pa_stream_new(m_context, "clicks", &sampleFormat, nullptr);
    pa_stream_set_write_callback(m_stream, &ClickPlayer::write, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = quint32(-1);
    attributes.tlength = quint32(sizeof(float) * kBenchRate / 50);  // 20 ms ahead
    attributes.prebuf = quint32(-1);
    attributes.minreq = quint32(-1);
    pa_stream_connect_playback(m_stream, nullptr, &attributes,
                               pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                 PA_STREAM_ADJUST_LATENCY),
                               nullptr, nullptr);
    pa_threaded_mainloop_unlock(m_loop);
    return true;
  }

private:
  static void write(pa_stream *stream, size_t bytes, void *) {
    const size_t count = bytes / sizeof(float);
    std::vector<float> samples(count, 0.0f);
    // The sample written now is heard after what is still queued before it.
    pa_usec_t latency = 0;
    int negative = 0;
    const double queued = pa_stream_get_latency(stream, &latency, &negative) == 0 && !negative ? latency / 1e6 : 0;
    const double firstHeard = MonotonicClock::now() + queued;
    for (size_t i = 0; i < count; ++i) {
      const double heard = firstHeard + double(i) / kBenchRate;
      const double intoSecond = heard - std::floor(heard);
      if (intoSecond < kClickSeconds) samples[i] = 0.9f;
    }
    pa_stream_write(stream, samples.data(), count * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
  }

  pa_threaded_mainloop *m_loop = nullptr;
  pa_context *m_context = nullptr;
  pa_stream *m_stream = nullptr;
};

// A bar that moves every frame, and a square that is white for the first
// tenth of every second of the monotonic clock.
class FlasherWindow final : public QWidget {
public:
  FlasherWindow() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(0, 0, 1920, 1080);
    // Only the moving bar and the square are painted again.
    connect(&m_timer, &QTimer::timeout, this, [this] {
      repaint(QRect(0, 600, 1920, 300));
      repaint(QRect(100, 100, 200, 200));
    });
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(5);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    const double now = MonotonicClock::now();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(30, 30, 40));
    const int x = int(std::fmod(now * 600, 1600));
    painter.fillRect(x, 600, 200, 300, QColor(80, 160, 220));
    painter.drawText(40, 1000, QString::number(now, 'f', 3));
    const bool flash = now - std::floor(now) < 0.1;
    painter.fillRect(100, 100, 200, 200, flash ? Qt::white : Qt::black);
  }

private:
  QTimer m_timer;
};

int runFlasher(int argc, char **argv) {
  QApplication app(argc, argv);
  ClickPlayer clicks;
  if (!clicks.start()) {
    std::fprintf(stderr, "no sound server\n");
    return 1;
  }
  FlasherWindow window;
  window.show();
  return app.exec();
}

// An alert ends the run: the bench measures a recording that goes as planned.
class QuittingAlerts final : public RecordingAlerts {
public:
  explicit QuittingAlerts(QApplication &app) : m_app(app) {}
  void run(const RecordingAlert &alert, RecordingAlert::Answer answer) override {
    std::fprintf(stderr, "alert: %s %s\n", qPrintable(alert.message), qPrintable(alert.information));
    m_app.quit();
    if (answer) answer(0);
  }

private:
  QApplication &m_app;
};

std::mutex gBenchLogMutex;
QStringList gBenchLog;

int runRecord(int argc, char **argv) {
  const double seconds = std::atof(argv[2]);
  qputenv("XDG_DATA_HOME", argv[3]);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
    std::lock_guard lock(gBenchLogMutex);
    gBenchLog << message;
  });
  QApplication app(argc, argv);
  // No camera bubble shows: the bench records the screen only.
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  // The running desktop; no shelf, naming or teleprompter takes part.
  SystemRecordingDesktop desktop;
  testsupport::FakeRecordingServices neighbours;
  QuittingAlerts alerts(app);
  // The recorder reads its options from the defaults it is given.
  neighbours.defaults.setBool(QStringLiteral("recordingSystemAudio"), true);
  ScreenRecordingManager manager{camera, desktop, neighbours.shelf, neighbours.naming, neighbours.teleprompter,
                                alerts, neighbours.shortcutKeys, neighbours.defaults};
  std::optional<RecordingSession> saved;
  manager.setOnFinishRecording([&](const RecordingSession &session, std::optional<quint32>) {
    saved = session;
    app.quit();
  });
  const auto displays = Displays::list();
  if (displays.isEmpty()) return 1;
  rusage before{};
  QObject::connect(&manager, &ScreenRecordingManager::stateChanged, &app, [&] {
    if (manager.state() != ScreenRecordingState::recording) return;
    getrusage(RUSAGE_SELF, &before);
    QTimer::singleShot(int(seconds * 1000), &app, [&] { manager.stopRecording(); });
  });
  manager.startRecording({ScreenRecordingSource::Kind::fullscreen, displays.first().id, 0, {}});
  app.exec();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const auto cpu = [](const rusage &r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  };
  std::printf("movie %s\n", saved ? qPrintable(saved->filePath(QStringLiteral("screen.mov"))) : "none");
  std::printf("cpu_seconds %.2f\n", cpu(after) - cpu(before));
  std::lock_guard lock(gBenchLogMutex);
  for (const QString &line : gBenchLog)
    if (line.contains(QStringLiteral("video frames"))) std::printf("writer %s\n", qPrintable(line));
  return saved ? 0 : 1;
}

// The times at which the square turns white, and at which the clicks begin.
int runAnalyze(char **argv) {
  const char *path = argv[2];
  const int probeX = std::atoi(argv[3]);
  const int probeY = std::atoi(argv[4]);
  AVFormatContext *format = nullptr;
  if (avformat_open_input(&format, path, nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0) return 1;
  std::vector<AVCodecContext *> decoders(format->nb_streams, nullptr);
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodec *codec = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
    decoders[i] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoders[i], format->streams[i]->codecpar);
    decoders[i]->pkt_timebase = format->streams[i]->time_base;
    avcodec_open2(decoders[i], codec, nullptr);
  }
  std::vector<double> flashes, clicks;
  bool bright = false;
  bool loud = false;
  double quietSince = -1;
  qint64 videoFrames = 0;
  AVPacket *packet = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  const auto drain = [&](int index) {
    const AVStream *stream = format->streams[index];
    while (avcodec_receive_frame(decoders[size_t(index)], frame) >= 0) {
      const double time = double(frame->best_effort_timestamp) * av_q2d(stream->time_base);
      if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        ++videoFrames;
        // Luma of the probe point (4:2:0 frames).
        const int luma = frame->data[0][probeY * frame->linesize[0] + probeX];
        const bool isBright = luma > 200;
        if (isBright && !bright) flashes.push_back(time);
        bright = isBright;
      } else if (frame->format == AV_SAMPLE_FMT_FLTP) {
        const auto *samples = reinterpret_cast<const float *>(frame->extended_data[0]);
        for (int i = 0; i < frame->nb_samples; ++i) {
          const double at = time + double(i) / frame->sample_rate;
          if (std::abs(samples[i]) > 0.3f) {
            if (!loud && (quietSince < 0 || at - quietSince > 0.2)) clicks.push_back(at);
            loud = true;
          } else if (loud) {
            loud = false;
            quietSince = at;
          }
        }
      }
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (avcodec_send_packet(decoders[size_t(packet->stream_index)], packet) >= 0) drain(packet->stream_index);
    av_packet_unref(packet);
  }
  std::printf("video_frames %lld flashes %zu clicks %zu\n", static_cast<long long>(videoFrames), flashes.size(),
              clicks.size());
  double worst = 0, sum = 0;
  int pairs = 0;
  double first = 0, last = 0;
  for (double flash : flashes) {
    double nearest = 1e9;
    for (double click : clicks)
      if (std::abs(click - flash) < std::abs(nearest - flash)) nearest = click;
    if (std::abs(nearest - flash) > 0.5) continue;
    const double offset = nearest - flash;
    if (pairs == 0) first = offset;
    last = offset;
    worst = std::max(worst, std::abs(offset));
    sum += offset;
    ++pairs;
  }
  if (pairs) {
    std::printf("pairs %d mean_offset_ms %.1f worst_offset_ms %.1f first_ms %.1f last_ms %.1f\n", pairs,
                sum / pairs * 1000, worst * 1000, first * 1000, last * 1000);
  }
  return 0;
}

// Processor and wall time per picture of the conversion to 4:2:0: ours on one
// band and on several, and swscale as the writer set it up before (bilinear,
// its own threads) and on one thread.
int runConvert(char **argv) {
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const int frames = std::max(1, std::atoi(argv[4]));
  QImage picture(width, height, QImage::Format_RGB32);
  {
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(30, 30, 40));
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, QColor(80, 160, 220));
    for (int x = 0; x < width; x += 7) painter.fillRect(x, height - 40, 3, 20, Qt::white);
  }
  const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  std::vector<uchar> y(size_t(width) * height), u(size_t(chromaWidth) * chromaHeight), v(u.size());
  const I420FrameConverter::Source source{picture.constBits(), picture.bytesPerLine(), width, height};
  const I420FrameConverter::Planes planes{y.data(), width, u.data(), chromaWidth, v.data(), chromaWidth};
  const auto time = [&](const char *name, const std::function<void()> &convert) {
    convert();
    const double cpuBefore = processCpuMilliseconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) convert();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    std::printf("%-24s cpu_ms_per_frame %6.2f wall_ms_per_frame %6.2f\n", name,
                (processCpuMilliseconds() - cpuBefore) / frames, wall / frames);
  };
  I420FrameConverter one(1), several(4);
  time("ours_scalar", [&] { I420FrameConverter::convertScalar(source, planes); });
  time("ours_one_band", [&] { one.convert(source, planes); });
  std::printf("(%d bands)\n", several.bandsFor(qint64(width) * height));
  time("ours_bands", [&] { several.convert(source, planes); });
  for (const int threads : {0, 1}) {
    SwsContext *sws = sws_alloc_context();
    av_opt_set_int(sws, "srcw", width, 0);
    av_opt_set_int(sws, "srch", height, 0);
    av_opt_set_int(sws, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(sws, "dstw", width, 0);
    av_opt_set_int(sws, "dsth", height, 0);
    av_opt_set_int(sws, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(sws, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(sws, "threads", threads, 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0) return 1;
    const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    AVFrame *in = av_frame_alloc(), *out = av_frame_alloc();
    in->format = AV_PIX_FMT_BGRA;
    in->width = width;
    in->height = height;
    in->data[0] = const_cast<uint8_t *>(picture.constBits());
    in->linesize[0] = int(picture.bytesPerLine());
    out->format = AV_PIX_FMT_YUV420P;
    out->width = width;
    out->height = height;
    av_frame_get_buffer(out, 0);
    time(threads == 0 ? "swscale_threads_auto" : "swscale_one_thread", [&] { sws_scale_frame(sws, out, in); });
    av_frame_free(&in);
    av_frame_free(&out);
    sws_freeContext(sws);
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::string(argv[1]) == "flasher") return runFlasher(argc, argv);
  if (argc >= 4 && std::string(argv[1]) == "record") return runRecord(argc, argv);
  if (argc >= 5 && std::string(argv[1]) == "analyze") return runAnalyze(argv);
  if (argc >= 5 && std::string(argv[1]) == "convert") return runConvert(argv);
  std::fprintf(stderr,
               "usage: recording_bench flasher | record <seconds> <data dir> | analyze <movie> <x> <y>"
               " | convert <width> <height> <frames>\n");
  return 2;
}
