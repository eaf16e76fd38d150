#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

class QTimer;

Q_DECLARE_LOGGING_CATEGORY(lcStall)

// Watches the thread it lives on (the GUI thread) for stalls: a timer that
// should fire every few milliseconds and, when it comes late by more than the
// threshold, logs under "glimmora.stall" how long the thread was held and by
// what (the event that ran longest meanwhile: its receiver's class and name,
// or its parent's class for a receiver without a name, and the event's type;
// then how many events ran in the gap), and how much of the gap the thread
// spent on a CPU and how much runnable while others had the CPUs: the rest it
// was blocked.
// Thread-safety: lives and works on the thread that made it.
class GuiStallWatchdog final : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kThresholdMs = 50;

  // Debug builds always; other builds when GLIMMORA_WATCH_STALLS is set (as the benchmarks do).
  [[nodiscard]] static bool isWanted();

  explicit GuiStallWatchdog(QObject *parent = nullptr);
  ~GuiStallWatchdog() override;

  // The longest stall seen so far, in milliseconds (0 when none was over the threshold).
  [[nodiscard]] qint64 longestStallMs() const { return m_longestMs; }

Q_SIGNALS:
  // runnableMilliseconds is -1 where the kernel does not tell it.
  void stalled(qint64 milliseconds, const QString &culprit, qint64 onCpuMilliseconds, qint64 runnableMilliseconds);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void tick();

  QTimer *m_timer;
  QElapsedTimer m_clock;
  qint64 m_lastTickMs = 0;
  // On a CPU, and runnable while other threads had the CPUs (-1 when not known).
  struct ThreadTimes {
    qint64 onCpuNs = 0;
    qint64 runnableNs = -1;
  };
  [[nodiscard]] ThreadTimes readThreadTimes() const;
  int m_schedstat = -1;
  ThreadTimes m_lastTick;
  // The event being dispatched and when it started; described only when it held the thread.
  struct Running {
    const char *className = nullptr;
    QString objectName;
    const char *parentClassName = nullptr;  // names an unnamed receiver, such as a bare QTimer
    int type = 0;
    [[nodiscard]] QString describe() const;
  };
  qint64 m_eventStartMs = -1;
  Running m_event;
  // The longest event since the last tick.
  qint64 m_slowestMs = 0;
  Running m_slowest;
  int m_events = 0;
  qint64 m_longestMs = 0;
};
