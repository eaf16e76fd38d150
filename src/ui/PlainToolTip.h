#pragma once

#include <QString>

class QWidget;

// Tooltips of the kit carry names from outside (file names, photographers,
// titles). Qt shows a tooltip as rich text when it looks like markup, so such
// a text is escaped and wrapped to be shown exactly as written.
void setPlainToolTip(QWidget *widget, const QString &text);
// The tooltip that shows `text` exactly as written, for QToolTip::showText.
[[nodiscard]] QString plainToolTip(const QString &text);
// The text as the tooltip will show it.
[[nodiscard]] QString plainToolTipText(const QWidget *widget);
