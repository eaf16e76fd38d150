#pragma once

#include <QObject>

class QWidget;
class WindowAccessor;

// Prepares an editor window around its root content. The window keeps the
// window manager's own decorations; the header, workspace and panels are drawn
// inside it. Each time the content is reported in a window, 0.2 seconds later
// a keyboard focus that sits in a text field or text view is dropped (a window
// should not open typing into a field); any other focus stays.
class EditorWindowFrame final : public QObject {
  Q_OBJECT
public:
  static constexpr int kFocusReleaseMs = 200;

  explicit EditorWindowFrame(QWidget *content);

private:
  WindowAccessor *m_accessor;
};
