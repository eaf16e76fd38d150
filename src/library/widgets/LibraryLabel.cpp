#include "LibraryLabel.h"

LibraryLabel::LibraryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : QLabel(text, parent), m_color(std::move(color)) {
  setTextFormat(Qt::PlainText);
  setFont(font);
}

void LibraryLabel::setColor(const DynamicColor &color) {
  m_color = color;
  update();
}

void LibraryLabel::paintEvent(QPaintEvent *event) {
  const QColor ink = m_color.resolve(this);
  if (palette().color(QPalette::WindowText) != ink) {
    QPalette inked = palette();
    inked.setColor(QPalette::WindowText, ink);
    inked.setColor(QPalette::Text, ink);
    setPalette(inked);
  }
  QLabel::paintEvent(event);
}
