#include "EditorWindowFrame.h"

#include "ui/WindowAccessor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {

bool isTextInput(const QWidget *w) {
  return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
         qobject_cast<const QPlainTextEdit *>(w);
}

}  // namespace

EditorWindowFrame::EditorWindowFrame(QWidget *content)
    : QObject(content), m_accessor(new WindowAccessor(content, [](QWidget *window) {
        if (!window) return;
        // Every report starts its own check; nothing cancels them.
        QTimer::singleShot(kFocusReleaseMs, window, [guard = QPointer<QWidget>(window)] {
          if (!guard) return;
          QWidget *focused = guard->focusWidget();
          if (focused && isTextInput(focused)) focused->clearFocus();
        });
      })) {}
