#pragma once

// A tone played into sinks of the test sound server, with the moment the
// server says each of them hears it. Header-only; binaries that include it
// link libpulse-simple.
#include "platform/MonotonicClock.h"

#include <QString>
#include <QStringList>

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace testsupport {

// Plays `leadSeconds` of silence, then `toneSeconds` of a sine (440 Hz, or
// the sink's own frequency from `frequencies`) into every sink, in real time, each from a thread of its own so that every
// stream's queue stays full (a stream that ran dry would skip what came
// late). The instant each sink's tone is heard comes from that stream's
// latency as the server reports it (what is queued plus what the sink
// holds), on CLOCK_MONOTONIC; the sinks may hear their tones some
// milliseconds apart. `atHeard`, when set, runs at the instant the tone is
// heard in the first sink.
class PlayedTone {
public:
  static constexpr int kRate = 48000;
  static constexpr int kChunk = 480;  // 10 ms

  PlayedTone(const QStringList &sinks, double leadSeconds, double toneSeconds, std::function<void()> atHeard = {},
             std::vector<double> frequencies = {})
      : m_heard(size_t(sinks.size())), m_atHeard(std::move(atHeard)), m_frequencies(std::move(frequencies)) {
    for (auto &heard : m_heard) heard = -1;
    pa_buffer_attr attributes{};
    attributes.maxlength = quint32(-1);
    // A queue of 50 ms: room enough to wait for the instant without running dry.
    attributes.tlength = quint32(sizeof(float) * kRate / 20);
    attributes.prebuf = quint32(-1);
    attributes.minreq = quint32(-1);
    attributes.fragsize = quint32(-1);
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, 1};
    for (const QString &sink : sinks) {
      const QByteArray device = sink.toUtf8();
      pa_simple *stream = pa_simple_new(nullptr, "Glimmora tests", PA_STREAM_PLAYBACK, device.constData(), "tone", &format,
                                        nullptr, &attributes, nullptr);
      if (!stream) return;
      m_streams.push_back(stream);
    }
    for (size_t s = 0; s < m_streams.size(); ++s)
      m_threads.emplace_back([this, s, leadSeconds, toneSeconds] { play(s, leadSeconds, toneSeconds); });
  }
  ~PlayedTone() {
    for (auto &thread : m_threads) thread.join();
    for (pa_simple *stream : m_streams) pa_simple_free(stream);
  }
  PlayedTone(const PlayedTone &) = delete;
  PlayedTone &operator=(const PlayedTone &) = delete;

  [[nodiscard]] bool started() const { return !m_threads.empty(); }
  [[nodiscard]] bool finished() const { return m_finished == int(m_threads.size()); }
  // When the tone's first sample is heard in sink `index`; negative until known.
  [[nodiscard]] double heardAt(int index = 0) const { return m_heard[size_t(index)]; }

private:
  void play(size_t index, double leadSeconds, double toneSeconds) {
    pa_simple *stream = m_streams[index];
    const qint64 lead = qint64(leadSeconds * kRate);
    const qint64 total = lead + qint64(toneSeconds * kRate);
    std::vector<float> chunk(kChunk);
    const double hertz = index < m_frequencies.size() ? m_frequencies[index] : 440;
    bool marked = index != 0 || !m_atHeard;
    for (qint64 at = 0; at < total; at += kChunk) {
      for (int i = 0; i < kChunk; ++i) {
        const qint64 sample = at + i;
        chunk[size_t(i)] = sample >= lead ? float(0.6 * std::sin(double(sample - lead) * 2 * M_PI * hertz / kRate)) : 0.0f;
      }
      if (pa_simple_write(stream, chunk.data(), chunk.size() * sizeof(float), nullptr) < 0) break;
      if (lead >= at && lead < at + kChunk) {
        // The latency is that of the last sample written: the chunk's end.
        const pa_usec_t latency = pa_simple_get_latency(stream, nullptr);
        if (latency != pa_usec_t(-1))
          m_heard[index] = MonotonicClock::now() + double(latency) / 1e6 - double(at + kChunk - lead) / kRate;
      }
      if (!marked && m_heard[index] >= 0 && MonotonicClock::now() >= m_heard[index] - 0.015) {
        // The queue holds more than this wait: the sink never runs dry.
        while (MonotonicClock::now() < m_heard[index]) std::this_thread::yield();
        m_atHeard();
        marked = true;
      }
    }
    // Until what is queued has been heard.
    if (const pa_usec_t queued = pa_simple_get_latency(stream, nullptr); queued != pa_usec_t(-1))
      std::this_thread::sleep_for(std::chrono::microseconds(std::min<pa_usec_t>(queued, 1'000'000)));
    ++m_finished;
  }

  std::vector<pa_simple *> m_streams;
  std::vector<std::atomic<double>> m_heard;
  std::function<void()> m_atHeard;
  std::vector<double> m_frequencies;
  std::atomic<int> m_finished{0};
  std::vector<std::thread> m_threads;
};

}  // namespace testsupport
