#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Tells its owner which window hosts a view, each time the view moves into a
// window (with that window) or leaves one (with none). A view is in a window
// once its top-level widget has a native window. Nothing is reported on
// creation. GUI thread.
class WindowAccessor final : public QObject {
  Q_OBJECT
public:
  using OnChange = std::function<void(QWidget *window)>;

  WindowAccessor(QWidget *view, OnChange onChange);

  void setOnChange(OnChange onChange) { m_onChange = std::move(onChange); }
  // The window last reported (none before the first report).
  [[nodiscard]] QWidget *reportedWindow() const { return m_reported; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void watchAncestors();
  void check();

  QPointer<QWidget> m_view;
  OnChange m_onChange;
  QPointer<QWidget> m_reported;
  QList<QPointer<QWidget>> m_watched;
};
