#include "GuiStallWatchdog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

Q_LOGGING_CATEGORY(lcStall, "glimmora.stall")

namespace {

constexpr int kStallTickMs = 10;

qint64 threadCpuNs() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return qint64(spent.tv_sec) * 1'000'000'000 + spent.tv_nsec;
}

}  // namespace

// From the scheduler's statistics of the thread that opened them; without
// them the CPU time still comes from the clock.
GuiStallWatchdog::ThreadTimes GuiStallWatchdog::readThreadTimes() const {
  if (m_schedstat >= 0) {
    char text[96];
    const ssize_t length = pread(m_schedstat, text, sizeof text - 1, 0);
    long long onCpu = 0;
    long long runnable = 0;
    if (length > 0) {
      text[length] = '\0';
      if (std::sscanf(text, "%lld %lld", &onCpu, &runnable) == 2) return {onCpu, runnable};
    }
  }
  return {threadCpuNs(), -1};
}

QString GuiStallWatchdog::Running::describe() const {
  if (!className) return QStringLiteral("nothing seen");
  const char *key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
  QString name = QString::fromLatin1(className);
  if (!objectName.isEmpty()) {
    name += QStringLiteral(" \"%1\"").arg(objectName);
  } else if (parentClassName) {
    name += QStringLiteral(" of %1").arg(QString::fromLatin1(parentClassName));
  }
  return QStringLiteral("%1 %2").arg(name, key ? QString::fromLatin1(key) : QString::number(type));
}

bool GuiStallWatchdog::isWanted() {
#ifdef NDEBUG
  return qEnvironmentVariableIsSet("GLIMMORA_WATCH_STALLS");
#else
  return true;
#endif
}

GuiStallWatchdog::GuiStallWatchdog(QObject *parent) : QObject(parent), m_timer(new QTimer(this)) {
  m_clock.start();
  m_schedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  m_lastTick = readThreadTimes();
  m_timer->setTimerType(Qt::PreciseTimer);
  m_timer->setInterval(kStallTickMs);
  connect(m_timer, &QTimer::timeout, this, &GuiStallWatchdog::tick);
  m_timer->start();
  // Every event of the thread passes the application's filters first; the gap
  // between one event's start and the next one's is how long it held the thread.
  if (QCoreApplication *application = QCoreApplication::instance()) application->installEventFilter(this);
}

GuiStallWatchdog::~GuiStallWatchdog() {
  if (QCoreApplication *application = QCoreApplication::instance()) application->removeEventFilter(this);
  if (m_schedstat >= 0) close(m_schedstat);
}

bool GuiStallWatchdog::eventFilter(QObject *watched, QEvent *event) {
  if (watched->thread() != thread()) return false;
  const qint64 now = m_clock.elapsed();
  if (m_eventStartMs >= 0 && now - m_eventStartMs > m_slowestMs) {
    m_slowestMs = now - m_eventStartMs;
    m_slowest = m_event;
  }
  m_eventStartMs = now;
  ++m_events;
  QString name = watched->objectName();
  const QObject *parent = name.isEmpty() ? watched->parent() : nullptr;
  m_event = Running{watched->metaObject()->className(), std::move(name),
                    parent ? parent->metaObject()->className() : nullptr, int(event->type())};
  return false;
}

void GuiStallWatchdog::tick() {
  const qint64 now = m_clock.elapsed();
  const qint64 gap = now - m_lastTickMs - kStallTickMs;
  m_lastTickMs = now;
  const ThreadTimes times = readThreadTimes();
  const qint64 onCpuMs = (times.onCpuNs - m_lastTick.onCpuNs) / 1'000'000;
  const qint64 runnableMs =
      times.runnableNs < 0 || m_lastTick.runnableNs < 0 ? -1 : (times.runnableNs - m_lastTick.runnableNs) / 1'000'000;
  m_lastTick = times;
  if (gap > kThresholdMs) {
    // The event that started last may still be the one that held the thread.
    if (m_eventStartMs >= 0 && now - m_eventStartMs > m_slowestMs) {
      m_slowestMs = now - m_eventStartMs;
      m_slowest = m_event;
    }
    const QString culprit = m_slowest.describe();
    m_longestMs = std::max(m_longestMs, gap);
    const QString waiting = runnableMs < 0 ? QString() : QStringLiteral(", %1 ms waiting for one").arg(runnableMs);
    qCWarning(lcStall).noquote()
        << QStringLiteral("GUI thread stalled %1 ms (%2 ms on a CPU%3); the longest event: %4 (%5 ms) of %6 events")
               .arg(gap)
               .arg(onCpuMs)
               .arg(waiting, culprit)
               .arg(m_slowestMs)
               .arg(m_events);
    Q_EMIT stalled(gap, culprit, onCpuMs, runnableMs);
  }
  m_slowestMs = 0;
  m_slowest = {};
  m_eventStartMs = -1;
  m_events = 0;
}
