#include "AudioSampleClock.h"

#include <algorithm>
#include <cmath>

double AudioSampleClock::next(double measured, qint64 frames) {
  const double clock = double(m_framesRead) / m_sampleRate;
  m_framesRead += frames;
  if (!std::isfinite(m_origin)) {
    m_origin = measured - clock;
    return measured;
  }
  const double error = measured - (m_origin + clock);
  if (std::abs(error) > kResyncSeconds)
    m_origin += error;
  else
    m_origin += std::clamp(error, -kMaxSlewSeconds, kMaxSlewSeconds);
  return m_origin + clock;
}
