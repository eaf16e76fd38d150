#include "OwnWindowRegistrar.h"

#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppWindowSharing.h"

#include <QApplication>
#include <QDialog>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace {

// Whether the widget is an object of one of Qt's own classes (its dynamic
// type, so that a subclass of ours without Q_OBJECT still counts as ours).
// The application's classes never begin with "Q" and a capital.
bool isOfQtsOwnClass(const QWidget *widget) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !name) return false;
  const std::string_view type(name.get());
  return type.size() > 1 && type[0] == 'Q' && std::isupper(static_cast<unsigned char>(type[1])) &&
         type.find("::") == std::string_view::npos;
}

// Only the application's own windows and panels: never a window Qt makes for
// itself, such as the tray icon's (hidden for a capture, the tray host lets
// it go for good). A window of a Qt class that the application shows as its
// own is marked by the code that makes it.
bool isRegisteredKindOfWindow(const QObject *object) {
  if (object->isWindowType()) return AppWindowSharing::isMarkedOwnWindow(object);
  if (!object->isWidgetType()) return false;
  const auto *widget = static_cast<const QWidget *>(object);
  if (!widget->isWindow()) return false;
  if (AppWindowSharing::isMarkedOwnWindow(widget)) return true;
  const Qt::WindowType type = widget->windowType();
  return type != Qt::ToolTip && type != Qt::Popup && !qobject_cast<const QDialog *>(widget) && !isOfQtsOwnClass(widget);
}

bool isShown(const QObject *object) {
  if (object->isWidgetType()) return static_cast<const QWidget *>(object)->isVisible();
  return object->isWindowType() && static_cast<const QWindow *>(object)->isVisible();
}

}  // namespace

OwnWindowRegistrar::OwnWindowRegistrar(PreviewWindowCaptureExclusion &exclusion, QObject *parent)
    : QObject(parent), m_exclusion(exclusion) {}

void OwnWindowRegistrar::install() {
  qApp->installEventFilter(this);
  m_exclusion.describeWindow = [windows = m_exclusion.describeWindow](const QObject *object) -> std::optional<LeftWindow> {
    if (!object->isWidgetType()) return windows ? windows(object) : std::nullopt;
    const auto *widget = static_cast<const QWidget *>(object);
    const WId id = widget->internalWinId();
    if (!id) return std::nullopt;
    const qreal ratio = widget->devicePixelRatioF();
    const QRect frame = widget->frameGeometry();
    return LeftWindow{quint32(id), QRect(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                                         QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)))};
  };
  // The attribute keeps a shown widget from the screen (one being shown never
  // gets there) while Qt and the owner still count it shown. A pop-up holds
  // the pointer and the keyboard while it is open: it is never kept off.
  m_exclusion.keepOffScreen = [](QObject *object, bool off) {
    if (!object->isWidgetType()) return false;
    auto *widget = static_cast<QWidget *>(object);
    if (off) {
      if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip) return false;
      widget->setAttribute(Qt::WA_DontShowOnScreen, true);
      return true;
    }
    if (!widget->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    widget->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Shown once more, it reaches the screen.
    if (widget->isVisible()) {
      widget->hide();
      widget->show();
    }
    return true;
  };
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && isRegisteredKindOfWindow(window)) m_exclusion.registerWindow(window);
  for (QWindow *window : QGuiApplication::topLevelWindows())
    if (window->isVisible() && isRegisteredKindOfWindow(window)) m_exclusion.registerWindow(window);
}

bool OwnWindowRegistrar::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::Show:
    if (isRegisteredKindOfWindow(watched)) m_exclusion.registerWindow(watched);
    break;
  case QEvent::DynamicPropertyChange:
    // A window marked while it already shows.
    if (static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == AppWindowSharing::kOwnWindowProperty &&
        isShown(watched) && isRegisteredKindOfWindow(watched))
      m_exclusion.registerWindow(watched);
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}
