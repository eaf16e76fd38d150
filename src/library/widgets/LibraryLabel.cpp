#include "LibraryLabel.h"

#include "library/widgets/LibraryNumericText.h"

#include <QPainter>

LibraryLabel::LibraryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : QLabel(text, parent), m_color(std::move(color)) {
  setTextFormat(Qt::PlainText);
  setFont(font);
}

void LibraryLabel::setColor(const DynamicColor &color) {
  m_color = color;
  update();
}

void LibraryLabel::rollText(const QString &from, const QString &text, bool animated) {
  if (!m_roll) {
    m_roll = new LibraryNumericText(from, this);
    connect(m_roll, &LibraryNumericText::changed, this, qOverload<>(&QWidget::update));
  } else {
    m_roll->setText(from, false);
  }
  m_roll->setText(text, animated);
  setText(text);
}

bool LibraryLabel::isRolling() const { return m_roll && m_roll->isRolling(); }

void LibraryLabel::paintEvent(QPaintEvent *event) {
  const QColor ink = m_color.resolve(this);
  if (palette().color(QPalette::WindowText) != ink) {
    QPalette inked = palette();
    inked.setColor(QPalette::WindowText, ink);
    inked.setColor(QPalette::Text, ink);
    setPalette(inked);
  }
  if (!isRolling()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  painter.setPen(ink);
  const QRectF box = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
  const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
  // A wrapped value rolls as one line, where its first line stands.
  const qreal line = QFontMetricsF(font()).height();
  QRectF band = box;
  if (box.height() > line * 1.5)
    band = alignment() & Qt::AlignTop ? QRectF(box.left(), box.top(), box.width(), line)
                                      : QRectF(box.left(), box.center().y() - line / 2, box.width(), line);
  m_roll->paint(painter, band, horizontal);
}
