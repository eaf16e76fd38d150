#include "AnnotationKeyCommandHandler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

bool annotationTextHasFocus() {
  const QWidget *focus = QApplication::focusWidget();
  if (qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus) ||
      qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus))
    return true;
  // The live editor of a text on the canvas is an item of the surface's scene.
  const auto *view = qobject_cast<const QGraphicsView *>(focus);
  if (!view || !view->scene() || !view->scene()->focusItem()) return false;
  const auto *text = qobject_cast<const QGraphicsTextItem *>(view->scene()->focusItem()->toGraphicsObject());
  return text && text->textInteractionFlags().testFlag(Qt::TextEditable);
}

AnnotationKeyCommandHandler::AnnotationKeyCommandHandler(QWidget &window, Callbacks callbacks)
    : QObject(&window), m_window(&window), m_callbacks(std::move(callbacks)) {
  qApp->installEventFilter(this);
}

AnnotationKeyCommandHandler::~AnnotationKeyCommandHandler() {
  if (qApp) qApp->removeEventFilter(this);
}

AnnotationKeyCommands::KeyPress AnnotationKeyCommandHandler::keyPress(const QKeyEvent &event) {
  AnnotationKeyCommands::KeyPress press{event.key(), event.modifiers(), {}};
  const int key = event.key();
  // With Ctrl the event's text is a control character: name the key instead.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    const QChar letter(char16_t('a' + (key - Qt::Key_A)));
    press.text = event.modifiers().testFlag(Qt::ShiftModifier) ? letter.toUpper() : letter;
  } else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    press.text = QChar(char16_t(key));
  } else {
    press.text = event.text();
  }
  return press;
}

bool AnnotationKeyCommandHandler::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress || !m_window) return false;
  auto *target = qobject_cast<QWidget *>(watched);
  // Key events are delivered to each ancestor in turn; act on the first delivery only.
  if (!target || (target != QApplication::focusWidget() && target != m_window)) return false;
  if (target->window() != m_window || !m_window->isActiveWindow()) return false;
  AnnotationKeyCommands::Context context;
  context.isEnabled = !m_callbacks.isEnabled || m_callbacks.isEnabled();
  context.textHasFocus = annotationTextHasFocus();
  context.isCropping = m_callbacks.isCropping && m_callbacks.isCropping();
  const auto decision = AnnotationKeyCommands::decide(keyPress(*static_cast<QKeyEvent *>(event)), context);
  if (!decision) return false;
  if (const auto *command = std::get_if<AnnotationKeyCommands::Command>(&*decision)) {
    if (m_callbacks.onCommand) m_callbacks.onCommand(*command);
  } else if (const auto *tool = std::get_if<Engine::AnnotationTool>(&*decision)) {
    if (m_callbacks.onSelectTool) m_callbacks.onSelectTool(*tool);
  }
  return true;
}
