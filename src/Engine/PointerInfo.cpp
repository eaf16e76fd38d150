#include "PointerInfo.h"

#include "Engine/AnnoViewport.h"

#include <QInputDevice>
#include <QPointingDevice>
#include <QTabletEvent>

namespace Engine {

PointerInfo PointerInfo::atView(Vec viewPoint, const AnnoViewport &viewport) {
  PointerInfo info;
  info.viewPoint = viewPoint.withZ(1);
  info.point = viewport.viewToPage(viewPoint).withZ(1);
  return info;
}

PointerInfo PointerInfo::fromEvent(const QSinglePointEvent &event, const AnnoViewport &viewport) {
  PointerInfo info = atView(Vec::fromPoint(event.position()), viewport);
  const QPointingDevice *device = event.pointingDevice();
  const bool stylus = device && (device->type() == QInputDevice::DeviceType::Stylus ||
                                 device->type() == QInputDevice::DeviceType::Airbrush ||
                                 device->pointerType() == QPointingDevice::PointerType::Pen);
  if (stylus && (event.type() == QEvent::TabletPress || event.type() == QEvent::TabletMove ||
                 event.type() == QEvent::TabletRelease)) {
    info.isPen = true;
    info.pressure = static_cast<const QTabletEvent &>(event).pressure();
  }
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  info.shiftKey = modifiers.testFlag(Qt::ShiftModifier);
  info.optionKey = modifiers.testFlag(Qt::AltModifier);
  info.commandKey = modifiers.testFlag(Qt::ControlModifier);
  return info;
}

}  // namespace Engine
