#pragma once

#include <cstdint>

#include <sched.h>

// The kernel's sched_attr for sched_setattr and sched_getattr, which the C
// library does not declare (the kernel's own header clashes with <sched.h>).
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = SCHED_OTHER;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtime = 0;
  std::uint64_t deadline = 0;
  std::uint64_t period = 0;
};

// Threads started from the thread are given the usual policy and turns.
inline constexpr std::uint64_t kSchedulingResetOnFork = 0x01;
