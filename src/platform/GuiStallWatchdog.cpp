#include "GuiStallWatchdog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStall, "glimmora.stall")

namespace {

constexpr int kStallTickMs = 10;

}  // namespace

QString GuiStallWatchdog::Running::describe() const {
  if (!className) return QStringLiteral("nothing seen");
  const char *key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
  QString name = QString::fromLatin1(className);
  if (!objectName.isEmpty()) name += QStringLiteral(" \"%1\"").arg(objectName);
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
}

bool GuiStallWatchdog::eventFilter(QObject *watched, QEvent *event) {
  if (watched->thread() != thread()) return false;
  const qint64 now = m_clock.elapsed();
  if (m_eventStartMs >= 0 && now - m_eventStartMs > m_slowestMs) {
    m_slowestMs = now - m_eventStartMs;
    m_slowest = m_event;
  }
  m_eventStartMs = now;
  m_event = Running{watched->metaObject()->className(), watched->objectName(), int(event->type())};
  return false;
}

void GuiStallWatchdog::tick() {
  const qint64 now = m_clock.elapsed();
  const qint64 gap = now - m_lastTickMs - kStallTickMs;
  m_lastTickMs = now;
  if (gap > kThresholdMs) {
    // The event that started last may still be the one that held the thread.
    if (m_eventStartMs >= 0 && now - m_eventStartMs > m_slowestMs) {
      m_slowestMs = now - m_eventStartMs;
      m_slowest = m_event;
    }
    const QString culprit = m_slowest.describe();
    m_longestMs = std::max(m_longestMs, gap);
    qCWarning(lcStall).noquote() << QStringLiteral("GUI thread stalled %1 ms; the longest event: %2 (%3 ms)")
                                        .arg(gap)
                                        .arg(culprit)
                                        .arg(m_slowestMs);
    Q_EMIT stalled(gap, culprit);
  }
  m_slowestMs = 0;
  m_slowest = {};
  m_eventStartMs = -1;
}
