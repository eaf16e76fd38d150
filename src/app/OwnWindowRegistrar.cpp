#include "OwnWindowRegistrar.h"

#include "capture/PreviewWindowCaptureExclusion.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace {

bool isRegisteredKindOfWindow(const QWidget *widget) {
  const Qt::WindowType type = widget->windowType();
  return widget->isWindow() && type != Qt::ToolTip && type != Qt::Popup && !qobject_cast<const QDialog *>(widget);
}

}  // namespace

OwnWindowRegistrar::OwnWindowRegistrar(QObject *parent) : QObject(parent) {}

void OwnWindowRegistrar::install() {
  qApp->installEventFilter(this);
  auto &exclusion = PreviewWindowCaptureExclusion::shared();
  exclusion.describeWindow = [windows = exclusion.describeWindow](const QObject *object) -> std::optional<LeftWindow> {
    if (!object->isWidgetType()) return windows ? windows(object) : std::nullopt;
    const auto *widget = static_cast<const QWidget *>(object);
    const WId id = widget->internalWinId();
    if (!id) return std::nullopt;
    const qreal ratio = widget->devicePixelRatioF();
    const QRect frame = widget->frameGeometry();
    return LeftWindow{quint32(id), QRect(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                                         QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)))};
  };
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && isRegisteredKindOfWindow(window))
      PreviewWindowCaptureExclusion::shared().registerWindow(window);
}

bool OwnWindowRegistrar::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto *widget = static_cast<QWidget *>(watched);
    if (isRegisteredKindOfWindow(widget)) PreviewWindowCaptureExclusion::shared().registerWindow(widget);
  }
  return QObject::eventFilter(watched, event);
}
