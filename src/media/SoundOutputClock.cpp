#include "SoundOutputClock.h"

#include <algorithm>
#include <cmath>

void SoundOutputClock::restart(Micros time) {
  m_start = time;
  m_clock = time;
  m_step = Micros(-1);
  m_moved = false;
}

SoundOutputClock::Micros SoundOutputClock::read(Micros played, double now) {
  if (played != m_step) {
    m_moved = m_step >= Micros(0);
    m_step = played;
    m_stepAt = now;
  }
  const Micros carried = m_moved ? std::clamp(Micros(std::llround((now - m_stepAt) * 1e6)), Micros(0), m_carry)
                                 : Micros(0);
  // A step can come later than its own length after the one before.
  m_clock = std::max({m_start, m_clock, played + carried});
  return m_clock;
}
