#pragma once

#include <chrono>

// A player's clock read from a sound output, which moves in the steps the
// output takes sound in (about 20 ms): between steps the wall clock carries it
// on, by at most `carry`, and it never goes back. Until the output first moves
// nothing is carried: nothing has been heard yet.
class SoundOutputClock {
public:
  using Micros = std::chrono::microseconds;

  // A little more than the output's steps.
  static constexpr Micros kCarry{25000};

  explicit SoundOutputClock(Micros carry = kCarry) : m_carry(carry) {}

  // Starts again at `time`, as a play or a move does.
  void restart(Micros time);
  // The clock now, given the time the output has played to and the wall clock in seconds.
  [[nodiscard]] Micros read(Micros played, double now);

private:
  Micros m_carry;
  Micros m_start{0};
  Micros m_step{-1};
  double m_stepAt = 0;
  bool m_moved = false;
  Micros m_clock{0};
};
