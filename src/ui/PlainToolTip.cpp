#include "PlainToolTip.h"

#include <QTextDocumentFragment>
#include <QWidget>

namespace {
const QString kOpen = QStringLiteral("<qt>");
const QString kClose = QStringLiteral("</qt>");
}  // namespace

QString plainToolTip(const QString &text) {
  if (!Qt::mightBeRichText(text)) return text;
  return kOpen + text.toHtmlEscaped() + kClose;
}

void setPlainToolTip(QWidget *widget, const QString &text) { widget->setToolTip(plainToolTip(text)); }

QString plainToolTipText(const QWidget *widget) {
  const QString tip = widget->toolTip();
  if (!tip.startsWith(kOpen)) return tip;
  return QTextDocumentFragment::fromHtml(tip).toPlainText();
}
