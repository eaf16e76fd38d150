#include "ShortcutText.h"

#include <QKeySequence>

namespace ShortcutText {

QStringList modifierNames(Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers named =
      modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
  // Qt's own words and order, read off a sequence with a known last key.
  const QString written = QKeySequence(QKeyCombination(named, Qt::Key_A)).toString(QKeySequence::NativeText);
  QStringList words = written.split(QLatin1Char('+'));
  words.removeLast();
  return words;
}

QString keyName(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::NativeText);
}

}  // namespace ShortcutText
