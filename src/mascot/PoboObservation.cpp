#include "PoboObservation.h"

PoboObservation::PoboObservation(std::function<void()> onChange, QObject *parent)
    : QObject(parent), m_onChange(std::move(onChange)) {}

void PoboObservation::changed() {
  if (m_stopped || m_pending) return;
  m_pending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_pending = false;
        if (m_stopped || !m_onChange) return;
        m_onChange();
      },
      Qt::QueuedConnection);
}
