#pragma once

#include "annotation/canvas/AnnotationKeyCommands.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// Gives one window its keyboard commands: it watches the application's key
// presses, acts only for its own window while that window is active, and
// swallows what it handles. Callbacks are read on every key, so the window
// may replace them at any time.
class AnnotationKeyCommandHandler final : public QObject {
  Q_OBJECT
public:
  struct Callbacks {
    std::function<bool()> isEnabled;
    std::function<bool()> isCropping;
    std::function<void(AnnotationKeyCommands::Command)> onCommand;
    std::function<void(Engine::AnnotationTool)> onSelectTool;
  };

  AnnotationKeyCommandHandler(QWidget &window, Callbacks callbacks);
  ~AnnotationKeyCommandHandler() override;

  void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
  // What a key event says: its key, modifiers and the characters without Ctrl, Alt or Meta.
  [[nodiscard]] static AnnotationKeyCommands::KeyPress keyPress(const QKeyEvent &event);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QPointer<QWidget> m_window;
  Callbacks m_callbacks;
};

// A plain-text editor, a line edit or the live editor of a canvas text has
// the focus: keys belong to it.
[[nodiscard]] bool annotationTextHasFocus();
