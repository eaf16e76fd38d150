#include "PoboPointerButtons.h"

#include "platform/InputMonitor.h"

#include <QGuiApplication>

PoboPointerButtons::PoboPointerButtons(QObject *parent) : QObject(parent), m_monitor(new InputMonitor(this)) {
  connect(m_monitor, &InputMonitor::buttonPressed, this, [this](int button, QPoint) {
    if (button == 1) m_leftDown = true;
  });
  connect(m_monitor, &InputMonitor::buttonReleased, this, [this](int button, QPoint) {
    if (button == 1) m_leftDown = false;
  });
  m_running = m_monitor->start();
}

bool PoboPointerButtons::leftButtonDown() const {
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return true;
  return m_running && m_leftDown;
}
