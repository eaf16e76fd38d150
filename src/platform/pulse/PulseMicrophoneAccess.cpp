#include "PulseMicrophoneAccess.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <pulse/pulseaudio.h>

namespace PulseMicrophoneAccess {

namespace {

constexpr qint64 kPulseTimeoutMs = 1000;

// One short-lived connection to the sound server; never starts a server.
class PulseConnection {
public:
  PulseConnection() {
    m_loop = pa_mainloop_new();
    if (!m_loop) return;
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Glimmora");
    if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    waitFor([this] {
      const pa_context_state_t state = pa_context_get_state(m_context);
      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    m_ready = pa_context_get_state(m_context) == PA_CONTEXT_READY;
  }
  ~PulseConnection() {
    if (m_context) {
      pa_context_disconnect(m_context);
      pa_context_unref(m_context);
    }
    if (m_loop) pa_mainloop_free(m_loop);
  }
  PulseConnection(const PulseConnection &) = delete;
  PulseConnection &operator=(const PulseConnection &) = delete;

  [[nodiscard]] bool isReady() const { return m_ready; }
  [[nodiscard]] pa_context *context() const { return m_context; }

  // Runs the loop until `done` holds or the time is up; false on time-out.
  template <typename Done>
  bool waitFor(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > kPulseTimeoutMs) return false;
      if (pa_mainloop_prepare(m_loop, 50'000) < 0 || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
        return false;
    }
    return true;
  }

  // The name of the default source; empty when there is none.
  QByteArray defaultSourceName() {
    struct Answer {
      bool done = false;
      QByteArray name;
    } answer;
    pa_operation *operation = pa_context_get_server_info(
        m_context,
        [](pa_context *, const pa_server_info *info, void *data) {
          auto *out = static_cast<Answer *>(data);
          if (info && info->default_source_name) out->name = QByteArray(info->default_source_name);
          out->done = true;
        },
        &answer);
    if (!operation) return {};
    waitFor([&] { return answer.done; });
    pa_operation_unref(operation);
    return answer.name;
  }

  // Whether the named source exists and listens to a device rather than to an output.
  bool isCaptureSource(const QByteArray &name) {
    struct Answer {
      bool done = false;
      bool capture = false;
    } answer;
    pa_operation *operation = pa_context_get_source_info_by_name(
        m_context, name.constData(),
        [](pa_context *, const pa_source_info *info, int eol, void *data) {
          auto *out = static_cast<Answer *>(data);
          if (info) out->capture = info->monitor_of_sink == PA_INVALID_INDEX;
          if (eol != 0) out->done = true;
        },
        &answer);
    if (!operation) return false;
    waitFor([&] { return answer.done; });
    pa_operation_unref(operation);
    return answer.capture;
  }

  // Opens a recording stream on the default source and closes it again.
  bool openRecordStream() {
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, 48000, 1};
    pa_stream *stream = pa_stream_new(m_context, "Glimmora microphone check", &sampleFormat, nullptr);
    if (!stream) return false;
    bool opened = false;
    if (pa_stream_connect_record(stream, nullptr, nullptr, PA_STREAM_NOFLAGS) == 0) {
      waitFor([stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
      });
      opened = pa_stream_get_state(stream) == PA_STREAM_READY;
      pa_stream_disconnect(stream);
    }
    pa_stream_unref(stream);
    return opened;
  }

private:
  pa_mainloop *m_loop = nullptr;
  pa_context *m_context = nullptr;
  bool m_ready = false;
};

}  // namespace

bool defaultSourceIsMicrophone() {
  PulseConnection pulse;
  if (!pulse.isReady()) return false;
  const QByteArray source = pulse.defaultSourceName();
  return !source.isEmpty() && pulse.isCaptureSource(source);
}

bool recordStreamOpens() {
  PulseConnection pulse;
  return pulse.isReady() && pulse.openRecordStream();
}

}  // namespace PulseMicrophoneAccess
