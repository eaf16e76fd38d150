#include "InputEventKeyboard.h"

#include <QGuiApplication>

Qt::KeyboardModifiers InputEventKeyboard::modifiers() const { return QGuiApplication::keyboardModifiers(); }
