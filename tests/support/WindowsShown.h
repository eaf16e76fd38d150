#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace testsupport {

// Every widget shown as a window of its own while it lives: a control shown
// before it is placed in its parent flashes up as a window.
class WindowsShown : public QObject {
public:
  WindowsShown() { qApp->installEventFilter(this); }
  ~WindowsShown() override { qApp->removeEventFilter(this); }

  // The windows shown other than `expected`, by class and object name.
  [[nodiscard]] QStringList other(const QWidget *expected) const {
    QStringList names;
    for (const auto &[widget, name] : m_shown)
      if (widget != expected) names << name;
    return names;
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *widget = event->type() == QEvent::Show ? qobject_cast<QWidget *>(watched) : nullptr;
    if (widget && widget->isWindow())
      m_shown.append({widget, QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName()});
    return false;
  }

private:
  QList<std::pair<const QWidget *, QString>> m_shown;
};

}  // namespace testsupport
