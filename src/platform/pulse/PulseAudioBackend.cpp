#include "platform/AudioSampleClock.h"
#include "platform/MonotonicClock.h"
#include "platform/PulseAudioModule.h"
#include "platform/pulse/PulseMicrophoneAccess.h"

#include <QCoreApplication>

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstring>

namespace {

QString pulseTr(const char *text) { return QCoreApplication::translate("PulseAudioCapture", text); }

QString pulseError(pa_context *context) { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

// A connected context on a running threaded main loop. The caller holds the
// main loop's lock while it uses the context.
struct PulseConnection {
  pa_threaded_mainloop *loop = nullptr;
  pa_context *context = nullptr;

  ~PulseConnection() { close(); }

  Result<void> open() {
    loop = pa_threaded_mainloop_new();
    if (!loop) return Result<void>::failure(pulseTr("The sound server could not be reached."));
    context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Glimmora");
    if (!context) return Result<void>::failure(pulseTr("The sound server could not be reached."));
    pa_context_set_state_callback(
        context, [](pa_context *, void *userdata) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0); },
        loop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
      return Result<void>::failure(pulseTr("The sound server could not be reached: ") + pulseError(context));
    pa_threaded_mainloop_lock(loop);
    if (pa_threaded_mainloop_start(loop) < 0) {
      pa_threaded_mainloop_unlock(loop);
      return Result<void>::failure(pulseTr("The sound server could not be reached."));
    }
    while (true) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (state == PA_CONTEXT_READY) break;
      if (!PA_CONTEXT_IS_GOOD(state)) {
        const QString reason = pulseError(context);
        pa_threaded_mainloop_unlock(loop);
        return Result<void>::failure(pulseTr("The sound server could not be reached: ") + reason);
      }
      pa_threaded_mainloop_wait(loop);
    }
    pa_threaded_mainloop_unlock(loop);
    return Result<void>::success();
  }

  void close() {
    if (loop) pa_threaded_mainloop_stop(loop);
    if (context) {
      pa_context_disconnect(context);
      pa_context_unref(context);
      context = nullptr;
    }
    if (loop) {
      pa_threaded_mainloop_free(loop);
      loop = nullptr;
    }
  }
};

using SampleHandler = PulseAudioCapture::SampleHandler;
using ErrorHandler = PulseAudioCapture::ErrorHandler;

struct StreamState {
  PulseConnection connection;
  pa_stream *stream = nullptr;
  int channels = 2;
  SampleHandler onSamples;
  ErrorHandler onError;
  std::atomic<bool> running{false};
  std::atomic<bool> reportedError{false};
  // Touched only on the main loop's thread.
  int sampleRate = 48000;
  AudioSampleClock clock{48000};
  enum class Timing { unknown, requested, fresh, unavailable };
  Timing timing = Timing::unknown;

  static void readCallback(pa_stream *stream, size_t, void *userdata) { static_cast<StreamState *>(userdata)->read(stream); }

  void read(pa_stream *stream) {
    const size_t frameBytes = sizeof(float) * size_t(channels);
    while (pa_stream_readable_size(stream) > 0) {
      const size_t queued = pa_stream_readable_size(stream);
      if (!timingKnown(stream, queued)) return;
      const void *data = nullptr;
      size_t bytes = 0;
      if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
      const int count = int(bytes / frameBytes);
      // A hole (no data) still takes its time on the sound's clock.
      const double heard = stamp(stream, queued, count);
      if (data && onSamples) onSamples(static_cast<const float *>(data), count, heard);
      pa_stream_drop(stream);
    }
  }

  // The first buffer waits for the server to report its position with
  // samples flowing: the first stamp places every sample after it (the
  // clock only slews), and before that report the latency is guesswork.
  // Arrival is no stamp either: a sink's monitor delivers its samples as
  // they start to play, a microphone some time after they were heard. The
  // report comes within a round trip; without one soon, arrival it is.
  static constexpr double kTimingWaitSeconds = 0.1;
  bool timingKnown(pa_stream *stream, size_t queuedBytes) {
    if (timing == Timing::fresh || timing == Timing::unavailable) return true;
    if (timing == Timing::unknown) {
      timing = Timing::requested;
      pa_operation *operation = pa_stream_update_timing_info(
          stream,
          [](pa_stream *updated, int success, void *userdata) {
            auto *self = static_cast<StreamState *>(userdata);
            if (self->stream != updated) return;
            self->timing = success ? Timing::fresh : Timing::unavailable;
            self->read(updated);
          },
          this);
      if (!operation) {
        timing = Timing::unavailable;
        return true;
      }
      pa_operation_unref(operation);
    }
    const double waited = double(queuedBytes) / (sizeof(float) * double(channels)) / sampleRate;
    if (waited < kTimingWaitSeconds) return false;
    timing = Timing::unavailable;
    return true;
  }

  // When the first sample of the next buffer was heard.
  double stamp(pa_stream *stream, size_t queuedBytes, int frames) {
    const double now = MonotonicClock::now();
    double measured = now - double(queuedBytes) / (sizeof(float) * double(channels)) / sampleRate;
    pa_usec_t latency = 0;
    int negative = 0;
    // The latency is the age of the first sample not yet read: this one.
    if (timing == Timing::fresh && pa_stream_get_latency(stream, &latency, &negative) == 0)
      measured = now - (negative ? -double(latency) : double(latency)) / 1e6;
    return clock.next(measured, frames);
  }

  static void stateCallback(pa_stream *stream, void *userdata) {
    auto *self = static_cast<StreamState *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    pa_threaded_mainloop_signal(self->connection.loop, 0);
    if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && self->running.load() &&
        !self->reportedError.exchange(true) && self->onError)
      self->onError(Failure(pulseTr("The audio source stopped: ") + pulseError(self->connection.context)));
  }
};

class PulseStream final : public PulseAudioStream {
public:
  ~PulseStream() override { stop(); }
  Result<void> start(const QString &source, int channels, int sampleRate, SampleHandler onSamples,
                     ErrorHandler onError) override;
  void stop() override;
  [[nodiscard]] bool isRunning() const override { return d->running.load(); }

private:
  std::unique_ptr<StreamState> d = std::make_unique<StreamState>();
};

Result<void> PulseStream::start(const QString &source, int channels, int sampleRate, SampleHandler onSamples,
                                ErrorHandler onError) {
  stop();
  d = std::make_unique<StreamState>();
  StreamState &p = *d;
  p.channels = channels;
  p.sampleRate = sampleRate;
  p.clock = AudioSampleClock(sampleRate);
  p.onSamples = std::move(onSamples);
  p.onError = std::move(onError);
  if (auto opened = p.connection.open(); !opened) return opened;

  pa_threaded_mainloop_lock(p.connection.loop);
  const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32LE, quint32(sampleRate), quint8(channels)};
  p.stream = pa_stream_new(p.connection.context, "Glimmora recording", &sampleFormat, nullptr);
  if (!p.stream) {
    const QString reason = pulseError(p.connection.context);
    pa_threaded_mainloop_unlock(p.connection.loop);
    return Result<void>::failure(pulseTr("The audio source could not be opened: ") + reason);
  }
  pa_stream_set_read_callback(p.stream, &StreamState::readCallback, &p);
  pa_stream_set_state_callback(p.stream, &StreamState::stateCallback, &p);
  // Ten milliseconds per read keeps the buffers small and their stamps close.
  pa_buffer_attr attributes{};
  attributes.maxlength = quint32(-1);
  attributes.fragsize = quint32(sizeof(float) * size_t(channels) * size_t(sampleRate) / 100);
  const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
  const QByteArray device = source.toUtf8();
  if (pa_stream_connect_record(p.stream, device.constData(), &attributes, flags) < 0) {
    const QString reason = pulseError(p.connection.context);
    pa_threaded_mainloop_unlock(p.connection.loop);
    return Result<void>::failure(pulseTr("The audio source could not be opened: ") + reason);
  }
  while (true) {
    const pa_stream_state_t state = pa_stream_get_state(p.stream);
    if (state == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(state)) {
      const QString reason = pulseError(p.connection.context);
      pa_threaded_mainloop_unlock(p.connection.loop);
      return Result<void>::failure(pulseTr("The audio source could not be opened: ") + reason);
    }
    pa_threaded_mainloop_wait(p.connection.loop);
  }
  p.running = true;
  pa_threaded_mainloop_unlock(p.connection.loop);
  return Result<void>::success();
}

void PulseStream::stop() {
  StreamState &p = *d;
  if (!p.connection.loop) return;
  p.running = false;
  pa_threaded_mainloop_lock(p.connection.loop);
  if (p.stream) {
    pa_stream_set_read_callback(p.stream, nullptr, nullptr);
    pa_stream_set_state_callback(p.stream, nullptr, nullptr);
    pa_stream_disconnect(p.stream);
    pa_stream_unref(p.stream);
    p.stream = nullptr;
  }
  pa_threaded_mainloop_unlock(p.connection.loop);
  p.connection.close();
}

std::optional<QList<AudioSourceInfo>> sources() {
  PulseConnection connection;
  if (!connection.open()) return std::nullopt;
  struct Listing {
    pa_threaded_mainloop *loop;
    QList<AudioSourceInfo> sources;
    bool done = false;
  } listing{connection.loop, {}};
  pa_threaded_mainloop_lock(connection.loop);
  pa_operation *operation = pa_context_get_source_info_list(
      connection.context,
      [](pa_context *, const pa_source_info *info, int eol, void *userdata) {
        auto *into = static_cast<Listing *>(userdata);
        if (eol || !info) {
          into->done = true;
          pa_threaded_mainloop_signal(into->loop, 0);
          return;
        }
        into->sources.append({QString::fromUtf8(info->name), QString::fromUtf8(info->description),
                              info->monitor_of_sink != PA_INVALID_INDEX});
      },
      &listing);
  if (operation) {
    while (!listing.done && pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
      pa_threaded_mainloop_wait(connection.loop);
    pa_operation_unref(operation);
  }
  pa_threaded_mainloop_unlock(connection.loop);
  if (!operation) return std::nullopt;
  return listing.sources;
}

PulseAudioStream *createStream() { return new PulseStream; }

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_pulse_audio() {
  static const PulseAudioBackend table{sizeof(PulseAudioBackend), &createStream, &sources,
                                       &PulseMicrophoneAccess::defaultSourceIsMicrophone,
                                       &PulseMicrophoneAccess::recordStreamOpens};
  return &table;
}
