#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class FreedMemory;
class QTimer;

// Gives freed memory back once the application has gone quiet after a burst
// of work that leaves much of it: the launch's last step, a window that hid
// (the mascot's balloon after its introduction, the library, an editor), the
// library's index having read everything and, later, its reading thread ended.
// A call takes about a millisecond of the GUI thread (a few after a large read).
// Each such moment (re)starts one quiet period; the memory goes back when it
// ends, once however many moments came during it, and at the latest four
// periods after the first of them, so that a steady trickle of moments cannot
// hold it off. Nothing runs while nothing happens. GUI thread only.
class QuietMemoryRelease final : public QObject {
  Q_OBJECT
public:
  // About the time the mascot takes to settle after its balloon goes (the
  // pet docks back) and a window's last paints after it closed.
  static constexpr int kQuietMs = 3000;

  explicit QuietMemoryRelease(FreedMemory &memory, int quietMs = kQuietMs, QObject *parent = nullptr);

  // From now on, a window of the application that hides starts the quiet period.
  void watchWindows();
  // Starts the quiet period again from now, short of the latest moment;
  // `moment` says what ended, for the debug lines of glimmora.app.memory.
  void releaseWhenQuiet(const char *moment);
  // The same `delayMs` from now: for what is known to end then (a worker's
  // thread that expires). A later call for the same `moment` moves it; other
  // moments keep their own times.
  void releaseWhenQuietAfter(int delayMs, const char *moment);
  [[nodiscard]] bool isPending() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  FreedMemory &m_memory;
  int m_quietMs;
  QTimer *m_quiet;
  // One for each moment still to come, by its text.
  QHash<QByteArray, QTimer *> m_later;
  // Since the first moment the memory has not gone back for yet.
  QElapsedTimer m_sinceFirst;
  bool m_watching = false;
};
