#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Calls an action whenever the left or right mouse button goes down anywhere in
// the application outside a view (while enabled). The click itself goes on to
// whatever was clicked. Positions are judged in the view's window: a click in
// another window of the application counts by its window coordinates as if it
// were in the view's window. A point on the view's right or bottom edge is
// outside. GUI thread.
class ClickOutsideDetector final : public QObject {
  Q_OBJECT
public:
  ClickOutsideDetector(QWidget *view, bool enabled, std::function<void()> action);
  ~ClickOutsideDetector() override;

  void setEnabled(bool enabled);
  void setAction(std::function<void()> action) { m_action = std::move(action); }
  // Whether an application-wide mouse watch is installed.
  [[nodiscard]] bool isMonitoring() const { return m_monitoring; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QWidget> m_view;
  std::function<void()> m_action;
  bool m_monitoring = false;
};
