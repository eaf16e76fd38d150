#include "RecordingPauseTimeline.h"

#include <algorithm>

void RecordingPauseTimeline::pause(double uptime) {
  if (!m_openPause) m_openPause = uptime;
}

void RecordingPauseTimeline::resume(double uptime) {
  if (!m_openPause) return;
  m_pauses.append({*m_openPause, std::max(*m_openPause, uptime)});
  m_openPause.reset();
}

QList<RecordingPauseTimeline::Pause> RecordingPauseTimeline::pauses(std::optional<double> now) const {
  QList<Pause> all = m_pauses;
  if (m_openPause && now) all.append({*m_openPause, std::max(*m_openPause, *now)});
  return all;
}

bool RecordingPauseTimeline::isInPause(double uptime) const {
  if (m_openPause && uptime >= *m_openPause) return true;
  return std::any_of(m_pauses.cbegin(), m_pauses.cend(),
                     [uptime](const Pause &pause) { return uptime >= pause.start && uptime < pause.end; });
}

double RecordingPauseTimeline::pausedBefore(double uptime, double sessionStart, std::optional<double> now) const {
  double paused = 0;
  for (const Pause &pause : pauses(now)) {
    // A pause before the movie started takes nothing from it.
    const double start = std::max(pause.start, sessionStart);
    if (start < uptime) paused += std::max(0.0, std::min(pause.end, uptime) - start);
  }
  return paused;
}

double RecordingPauseTimeline::movieTime(double uptime, double sessionStart, std::optional<double> now) const {
  return uptime - sessionStart - pausedBefore(uptime, sessionStart, now);
}

void RecordingPauseTimeline::reset() {
  m_pauses.clear();
  m_openPause.reset();
}
