#pragma once

#include <QtGlobal>

// The argument of the kernel's sched_setattr and sched_getattr, version 1
// (sched(7)); the C library wraps neither.
struct SchedulingAttributes {
  quint32 size;
  quint32 policy;
  quint64 flags;
  qint32 nice;
  quint32 priority;
  quint64 runtime;
  quint64 deadline;
  quint64 period;
};
