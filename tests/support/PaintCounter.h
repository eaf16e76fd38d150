#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace testsupport {

// Counts the paints `widget` gets while this lives.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
  ~PaintCounter() override {
    if (m_widget) m_widget->removeEventFilter(this);
  }
  int count = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }

private:
  QPointer<QWidget> m_widget;
};

}  // namespace testsupport
