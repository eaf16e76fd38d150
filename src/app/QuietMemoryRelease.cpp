#include "QuietMemoryRelease.h"

#include "app/AppLog.h"
#include "app/FreedMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

QuietMemoryRelease::QuietMemoryRelease(FreedMemory &memory, int quietMs, QObject *parent)
    : QObject(parent), m_memory(memory), m_quietMs(quietMs), m_quiet(new QTimer(this)) {
  m_quiet->setSingleShot(true);
  connect(m_quiet, &QTimer::timeout, this, [this] { m_memory.giveBack(); });
}

void QuietMemoryRelease::releaseWhenQuietAfter(int delayMs, const char *moment) {
  const QByteArray text(moment);
  QTimer *&later = m_later[text];
  if (!later) {
    later = new QTimer(this);
    later->setSingleShot(true);
    connect(later, &QTimer::timeout, this, [this, text] { releaseWhenQuiet(text.constData()); });
  }
  later->start(delayMs);
}

void QuietMemoryRelease::watchWindows() {
  if (m_watching) return;
  m_watching = true;
  QCoreApplication::instance()->installEventFilter(this);
}

void QuietMemoryRelease::releaseWhenQuiet(const char *moment) {
  qCDebug(lcAppMemory).noquote() << QStringLiteral("quiet period after %1").arg(QLatin1String(moment));
  if (!m_quiet->isActive()) m_sinceFirst.start();
  const qint64 latest = 4 * qint64(m_quietMs) - m_sinceFirst.elapsed();
  m_quiet->start(int(std::clamp<qint64>(latest, 0, m_quietMs)));
}

bool QuietMemoryRelease::isPending() const { return m_quiet->isActive(); }

bool QuietMemoryRelease::eventFilter(QObject *watched, QEvent *event) {
  // A spontaneous hide is the window manager's (an iconified window): it keeps its contents.
  if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType() &&
      static_cast<const QWidget *>(watched)->isWindow())
    releaseWhenQuiet("a window hid");
  return false;
}
