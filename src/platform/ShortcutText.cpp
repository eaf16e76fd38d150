#include "ShortcutText.h"

#include <QKeySequence>

namespace ShortcutText {

namespace {

// Qt calls the Super key "Meta" and writes it first; the desktop says "Super".
QString inDesktopWords(QString written) {
  static const QString meta = QStringLiteral("Meta");
  if (written == meta || written.startsWith(meta + QLatin1Char('+'))) written.replace(0, meta.size(), QStringLiteral("Super"));
  return written;
}

}  // namespace

QStringList modifierNames(Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers named =
      modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
  // Qt's own words and order, read off a sequence with a known last key.
  const QString written = inDesktopWords(QKeySequence(QKeyCombination(named, Qt::Key_A)).toString(QKeySequence::NativeText));
  QStringList words = written.split(QLatin1Char('+'));
  words.removeLast();
  return words;
}

QString keyName(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  return inDesktopWords(QKeySequence(QKeyCombination(modifiers, key)).toString(QKeySequence::NativeText));
}

}  // namespace ShortcutText
