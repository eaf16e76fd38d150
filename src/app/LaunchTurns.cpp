#include "LaunchTurns.h"

#include <QMetaObject>
#include <QPointer>

LaunchTurns::LaunchTurns(QObject *parent) : QObject(parent) {}

void LaunchTurns::then(std::function<void()> step) {
  m_steps.push_back(std::move(step));
  post();
}

std::shared_ptr<void> LaunchTurns::hold() {
  ++m_holds;
  return std::shared_ptr<void>(nullptr, [self = QPointer<LaunchTurns>(this)](void *) {
    if (!self || --self->m_holds > 0) return;
    self->post();
  });
}

void LaunchTurns::post() {
  if (m_posted || m_holds > 0 || m_steps.empty()) return;
  m_posted = true;
  // A queued call, not a zero timer: it goes behind what is already posted
  // (a bus call delivered during the last step) and ahead of nothing.
  QMetaObject::invokeMethod(this, &LaunchTurns::runNext, Qt::QueuedConnection);
}

void LaunchTurns::runNext() {
  m_posted = false;
  // A hold taken after this turn was posted: the last release posts it again.
  if (m_holds > 0 || m_steps.empty()) return;
  const std::function<void()> step = std::move(m_steps.front());
  m_steps.pop_front();
  step();
  if (m_steps.empty())
    Q_EMIT finished();
  else
    post();
}
