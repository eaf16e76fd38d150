#include "InspectorFieldChrome.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace InspectorFieldChrome {

void paint(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QWidget *widget) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintbands::fillPath(painter, Drawing::continuousRoundedRect(rect, cornerRadius), Palette::fill().resolve(widget));
  painter.restore();
}

}  // namespace InspectorFieldChrome

InspectorField::InspectorField(QWidget *content, std::optional<qreal> height, qreal cornerRadius, QWidget *parent)
    : QWidget(parent), m_content(content), m_cornerRadius(cornerRadius) {
  AppearanceScope::repaintOnChange(this);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_content, 0, Qt::AlignVCenter);
  if (height) setFixedHeight(int(std::ceil(*height)));
  setFocusProxy(m_content);
}

void InspectorField::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  InspectorFieldChrome::paint(painter, QRectF(rect()), m_cornerRadius, this);
}

void InspectorField::mousePressEvent(QMouseEvent *event) {
  if (!Drawing::continuousRoundedRect(QRectF(rect()), m_cornerRadius).contains(event->position())) {
    QWidget::mousePressEvent(event);
    return;
  }
  // The whole rounded field is the control's hit area.
  if (auto *button = qobject_cast<QAbstractButton *>(m_content)) button->click();
  else m_content->setFocus(Qt::MouseFocusReason);
  event->accept();
}

InspectorTextField::InspectorTextField(QWidget *parent) : QLineEdit(parent) {
  AppearanceScope::repaintOnChange(this);
  setFrame(false);
  setFont(Font::inspectorValue());
  setTextMargins(10, 0, 10, 0);
  setFixedHeight(32);
  setAttribute(Qt::WA_MacShowFocusRect, false);
}

void InspectorTextField::paintEvent(QPaintEvent *event) {
  {
    QPainter painter(this);
    InspectorFieldChrome::paint(painter, QRectF(rect()), 8, this);
  }
  QPalette colors = palette();
  const QColor text = Palette::label().resolve(this);
  const QColor placeholder = Palette::tertiaryLabel().resolve(this);
  if (colors.color(QPalette::Text) != text || colors.color(QPalette::PlaceholderText) != placeholder ||
      colors.color(QPalette::Base) != Qt::transparent) {
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::PlaceholderText, placeholder);
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
  }
  QLineEdit::paintEvent(event);
}
