#include "PlainToolTip.h"

#include <QTextDocumentFragment>
#include <QWidget>

namespace {
const QString kOpen = QStringLiteral("<qt>");
const QString kClose = QStringLiteral("</qt>");
}  // namespace

void setPlainToolTip(QWidget *widget, const QString &text) {
  if (!Qt::mightBeRichText(text)) {
    widget->setToolTip(text);
    return;
  }
  widget->setToolTip(kOpen + text.toHtmlEscaped() + kClose);
}

QString plainToolTipText(const QWidget *widget) {
  const QString tip = widget->toolTip();
  if (!tip.startsWith(kOpen)) return tip;
  return QTextDocumentFragment::fromHtml(tip).toPlainText();
}
