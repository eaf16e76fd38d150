#pragma once

// What a label or a tooltip shows of its text, read as Qt reads it for
// assistive tools: a text taken for markup is rendered (tags gone, entities
// decoded), plain text stays as written.
#include <QAccessible>
#include <QLabel>
#include <QString>

namespace studiotest {

inline QString shownText(QLabel &label) {
  QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&label);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A tooltip is shown by a label that guesses its format from the text.
inline QString shownToolTip(const QString &tip) {
  QLabel label;
  label.setTextFormat(Qt::AutoText);
  label.setText(tip);
  return shownText(label);
}

// File names that read as markup: an image, bold and italic runs, entities.
// (A file name holds no "/", so no closing tags.)
inline const QStringList kMarkupFileNames{QStringLiteral("<img src=x><b>bold.m4a"),
                                          QStringLiteral("Tom &amp; Jerry <i>live.m4a"),
                                          QStringLiteral("&lt;b&gt;quoted.m4a")};

}  // namespace studiotest
