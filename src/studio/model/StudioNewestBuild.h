#pragma once

#include <QtGlobal>

#include <optional>

// The bookkeeping of a build the Studio model runs off the GUI thread where
// only the newest edit's result counts: builds are numbered in the order the
// edits ask for them, at most one runs at a time, and a result that arrives
// after a newer request is dropped (the newer one then starts).
// Thread-safety: GUI thread only; the worker never sees it.
class StudioNewestBuild {
public:
  using Serial = quint64;

  // An edit wants a build newer than any asked for so far.
  void request() { ++m_wanted; }
  // A build made on the spot counts as the newest: one still running is
  // dropped when it arrives.
  void settleHere() { m_shown = ++m_wanted; }
  // The serial a build started now is for.
  [[nodiscard]] Serial newest() const { return m_wanted; }
  // The newest build asked for is the one shown.
  [[nodiscard]] bool isCurrent() const { return m_shown == m_wanted; }
  [[nodiscard]] bool isRunning() const { return m_running; }

  // Starts a build when none runs and the one shown is not the newest: marks
  // it running and gives the serial it builds for.
  [[nodiscard]] std::optional<Serial> start() {
    if (m_running || isCurrent()) return std::nullopt;
    m_running = true;
    return m_wanted;
  }
  // The running build arrived (kept or not, the next may start).
  void finished() { m_running = false; }
  // A result for `serial` that arrived: it is shown when it is still the
  // newest, and dropped (false) when a newer one was asked for meanwhile.
  [[nodiscard]] bool takeIfNewest(Serial serial) {
    if (serial != m_wanted) return false;
    m_shown = serial;
    return true;
  }
  // A result for `serial` shown whether or not it is the newest (the first
  // one of an opening); a newer one asked for still starts.
  void show(Serial serial) { m_shown = serial; }

private:
  Serial m_wanted = 0;
  Serial m_shown = 0;
  bool m_running = false;
};
