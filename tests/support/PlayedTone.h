#pragma once

// A tone played into sinks of the test sound server at one instant, with the
// moment the server says it is heard. Header-only; binaries that include it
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

// Plays `leadSeconds` of silence, then `toneSeconds` of a 440 Hz sine, into
// every sink at once, from a thread of its own, in real time. The instant
// the tone's first sample is heard comes from each stream's latency as the
// server reports it (what is queued plus what the sink holds), measured on
// CLOCK_MONOTONIC. `atHeard`, when set, runs on that thread at the instant
// the tone is heard in the first sink.
class PlayedTone {
public:
  static constexpr int kRate = 48000;
  static constexpr int kChunk = 480;  // 10 ms

  PlayedTone(const QStringList &sinks, double leadSeconds, double toneSeconds, std::function<void()> atHeard = {})
      : m_heard(size_t(sinks.size())) {
    for (auto &heard : m_heard) heard = -1;
    // A queue of 50 ms: room enough to wait for the instant without running dry.
    pa_buffer_attr attributes{};
    attributes.maxlength = quint32(-1);
    attributes.tlength = quint32(sizeof(float) * kRate / 20);
    attributes.prebuf = 0;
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
    m_thread = std::thread([this, leadSeconds, toneSeconds, atHeard = std::move(atHeard)] {
      play(leadSeconds, toneSeconds, atHeard);
    });
  }
  ~PlayedTone() {
    if (m_thread.joinable()) m_thread.join();
    for (pa_simple *stream : m_streams) pa_simple_free(stream);
  }
  PlayedTone(const PlayedTone &) = delete;
  PlayedTone &operator=(const PlayedTone &) = delete;

  [[nodiscard]] bool started() const { return m_thread.joinable(); }
  [[nodiscard]] bool finished() const { return m_finished; }
  // When the tone's first sample is heard in sink `index`; negative until known.
  [[nodiscard]] double heardAt(int index = 0) const { return m_heard[size_t(index)]; }
  // When `atHeard` had done its work; negative until then.
  [[nodiscard]] double markedAt() const { return m_marked; }

private:
  void play(double leadSeconds, double toneSeconds, const std::function<void()> &atHeard) {
    const qint64 lead = qint64(leadSeconds * kRate);
    const qint64 total = lead + qint64(toneSeconds * kRate);
    std::vector<float> chunk(kChunk);
    bool marked = false;
    for (qint64 at = 0; at < total; at += kChunk) {
      for (int i = 0; i < kChunk; ++i) {
        const qint64 sample = at + i;
        chunk[size_t(i)] = sample >= lead && sample < total ? float(0.6 * std::sin(double(sample - lead) * 2 * M_PI * 440 / kRate)) : 0.0f;
      }
      const bool toneStarts = lead >= at && lead < at + kChunk;
      for (size_t s = 0; s < m_streams.size(); ++s) {
        if (pa_simple_write(m_streams[s], chunk.data(), chunk.size() * sizeof(float), nullptr) < 0) return;
        if (!toneStarts) continue;
        // The latency is that of the last sample written: the chunk's end.
        const pa_usec_t latency = pa_simple_get_latency(m_streams[s], nullptr);
        m_heard[s] = MonotonicClock::now() + double(latency) / 1e6 - double(at + kChunk - lead) / kRate;
      }
      if (!marked && m_heard[0] >= 0 && MonotonicClock::now() >= m_heard[0] - 0.015) {
        // The queue holds more than this wait: the sinks never run dry.
        while (MonotonicClock::now() < m_heard[0]) std::this_thread::yield();
        if (atHeard) atHeard();
        m_marked = MonotonicClock::now();
        marked = true;
      }
    }
    // Until what is queued has been heard (a drain never ends on a stream that
    // starts without prebuffering).
    pa_usec_t queued = 0;
    for (pa_simple *stream : m_streams) queued = std::max(queued, pa_simple_get_latency(stream, nullptr));
    std::this_thread::sleep_for(std::chrono::microseconds(queued));
    m_finished = true;
  }

  std::vector<pa_simple *> m_streams;
  std::vector<std::atomic<double>> m_heard;
  std::atomic<double> m_marked{-1};
  std::atomic<bool> m_finished{false};
  std::thread m_thread;
};

}  // namespace testsupport
