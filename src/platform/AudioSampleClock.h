#pragma once

#include <QtGlobal>

#include <limits>

// The stamps of a stream of audio buffers. Samples keep the sound's own
// clock: stamps advance by exactly their duration, and each buffer's measured
// time (arrival minus latency) only steers the start of that clock a little
// at a time, so a jittery or stale latency never opens a gap or an overlap
// between buffers. A large disagreement means samples were lost: the clock
// starts afresh there.
class AudioSampleClock {
public:
  static constexpr double kResyncSeconds = 0.5;
  static constexpr double kMaxSlewSeconds = 0.0005;

  explicit AudioSampleClock(int sampleRate) : m_sampleRate(sampleRate) {}

  // The stamp of the first sample of the next `frames` samples, measured at
  // `measured`; advances the clock past them.
  double next(double measured, qint64 frames);

private:
  int m_sampleRate;
  qint64 m_framesRead = 0;
  double m_origin = std::numeric_limits<double>::quiet_NaN();
};
