// The bar's round icon buttons.
#include "RecordingBarParts.h"

RecordingBarButton::RecordingBarButton(QString id, Symbol symbol, DynamicColor tint, QWidget *parent)
    : QAbstractButton(parent), m_id(std::move(id)), m_symbol(symbol), m_tint(tint) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(40, 40);
}

void RecordingBarButton::setSymbol(Symbol symbol) {
  if (symbol == m_symbol) return;
  m_symbol = symbol;
  update();
}

void RecordingBarButton::setSelected(bool selected) {
  if (selected == m_selected) return;
  m_selected = selected;
  update();
}

void RecordingBarButton::setTint(const DynamicColor &tint) {
  if (tint == m_tint) return;
  m_tint = tint;
  update();
}

void RecordingBarButton::setTitle(const QString &title) {
  if (title == m_title) return;
  m_title = title;
  setAccessibleName(title);
  // A title that flips under the pointer (pause and resume) updates its tooltip.
  if (m_hovered && m_tooltip) m_tooltip->hover(m_id, m_title, frameInBar());
}

QRectF RecordingBarButton::frameInBar() const {
  const QWidget *bar = window();
  return QRectF(QRect(mapTo(bar, QPoint(0, 0)), size()));
}

void RecordingBarButton::setHovering(bool hovering) {
  if (hovering == m_hovered) return;
  m_hovered = hovering;
  update();
  if (!m_tooltip) return;
  if (hovering)
    m_tooltip->hover(m_id, m_title, frameInBar());
  else
    m_tooltip->endHover(m_id);
}

void RecordingBarButton::enterEvent(QEnterEvent *event) {
  if (isEnabled()) setHovering(true);
  QAbstractButton::enterEvent(event);
}

void RecordingBarButton::leaveEvent(QEvent *event) {
  setHovering(false);
  QAbstractButton::leaveEvent(event);
}

void RecordingBarButton::mousePressEvent(QMouseEvent *event) {
  if (m_tooltip) m_tooltip->dismiss();
  QAbstractButton::mousePressEvent(event);
}

void RecordingBarButton::changeEvent(QEvent *event) {
  // A control disabled under the pointer loses its disc and tooltip at once.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovering(false);
  QAbstractButton::changeEvent(event);
}

void RecordingBarButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if ((m_hovered && isEnabled()) || m_selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(BarMetrics::hoverFill().resolve(this));
    p.drawEllipse(QRectF(rect()).center(), 16, 16);
  }
  QColor ink = m_tint.resolve(this);
  if (!isEnabled()) ink.setAlphaF(ink.alphaF() * 0.3f);
  // A pressed control dims its symbol.
  if (isDown()) ink.setAlphaF(ink.alphaF() * 0.55f);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(ink);
  const QPointF c = QRectF(rect()).center();
  switch (m_symbol) {
    case Symbol::pause:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 7, 4, 14), 1, 1);
      p.drawRoundedRect(QRectF(c.x() + 2, c.y() - 7, 4, 14), 1, 1);
      break;
    case Symbol::play: {
      p.setPen(Qt::NoPen);
      const QPointF triangle[] = {{c.x() - 5, c.y() - 7}, {c.x() + 7, c.y()}, {c.x() - 5, c.y() + 7}};
      p.drawPolygon(triangle, 3);
      break;
    }
    case Symbol::restart: {
      p.setBrush(Qt::NoBrush);
      const QRectF circle(c.x() - 7, c.y() - 7, 14, 14);
      p.drawArc(circle, 120 * 16, 270 * 16);
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      const QPointF head[] = {{c.x() - 9, c.y() - 8}, {c.x() - 2, c.y() - 8}, {c.x() - 6, c.y() - 2}};
      p.drawPolygon(head, 3);
      break;
    }
    case Symbol::stop:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 7, 14, 14), 3, 3);
      break;
    case Symbol::trash:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 4, 12, 12), 2, 2);
      p.drawRect(QRectF(c.x() - 8, c.y() - 7, 16, 2));
      p.drawRect(QRectF(c.x() - 2, c.y() - 9, 4, 2));
      break;
    case Symbol::display:
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 7, 18, 12), 2, 2);
      p.drawLine(QPointF(c.x() - 4, c.y() + 9), QPointF(c.x() + 4, c.y() + 9));
      break;
    case Symbol::window:
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 7, 18, 14), 2, 2);
      p.drawLine(QPointF(c.x() - 9, c.y() - 3), QPointF(c.x() + 9, c.y() - 3));
      break;
    case Symbol::area:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 2, Qt::DashLine, Qt::FlatCap));
      p.drawRect(QRectF(c.x() - 8, c.y() - 6, 16, 12));
      break;
    case Symbol::teleprompter:
      // Lines of a script under a notch.
      p.drawLine(QPointF(c.x() - 8, c.y() - 6), QPointF(c.x() + 8, c.y() - 6));
      p.drawLine(QPointF(c.x() - 6, c.y() - 1), QPointF(c.x() + 6, c.y() - 1));
      p.drawLine(QPointF(c.x() - 6, c.y() + 4), QPointF(c.x() + 3, c.y() + 4));
      break;
    case Symbol::close:
      p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
      p.drawLine(QPointF(c.x() + 5, c.y() - 5), QPointF(c.x() - 5, c.y() + 5));
      break;
    case Symbol::camera:
    case Symbol::cameraOff: {
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 6, 13, 12), 2.5, 2.5);
      const QPointF lens[] = {{c.x() + 5, c.y() - 1.5}, {c.x() + 10, c.y() - 5}, {c.x() + 10, c.y() + 5},
                              {c.x() + 5, c.y() + 1.5}};
      p.drawPolygon(lens, 4);
      break;
    }
    case Symbol::microphone:
    case Symbol::microphoneOff:
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 10, 7, 13), 3.5, 3.5);
      p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(c.x() - 6.5, c.y() - 6, 13, 12), 200 * 16, 140 * 16);
      p.drawLine(QPointF(c.x(), c.y() + 6), QPointF(c.x(), c.y() + 9));
      break;
    case Symbol::speaker:
    case Symbol::speakerOff: {
      p.setPen(Qt::NoPen);
      const QPointF body[] = {{c.x() - 9, c.y() - 3}, {c.x() - 5, c.y() - 3}, {c.x(), c.y() - 8},
                              {c.x(), c.y() + 8}, {c.x() - 5, c.y() + 3}, {c.x() - 9, c.y() + 3}};
      p.drawPolygon(body, 6);
      if (m_symbol == Symbol::speaker) {
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 4, c.y() - 4, 8, 8), -50 * 16, 100 * 16);
        p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), -50 * 16, 100 * 16);
      }
      break;
    }
    case Symbol::progress: {
      // A turning arc; the button repaints itself while it shows one.
      p.setBrush(Qt::NoBrush);
      const int start = int((QDateTime::currentMSecsSinceEpoch() % 1000) * 360 / 1000);
      p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), -start * 16, 270 * 16);
      QTimer::singleShot(40, this, qOverload<>(&QWidget::update));
      break;
    }
    case Symbol::warning: {
      p.setBrush(Qt::NoBrush);
      const QPointF triangle[] = {{c.x(), c.y() - 8}, {c.x() + 9, c.y() + 7}, {c.x() - 9, c.y() + 7}};
      p.drawPolygon(triangle, 3);
      p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 2));
      p.drawPoint(QPointF(c.x(), c.y() + 4.5));
      break;
    }
    case Symbol::timer:
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(c.x(), c.y() + 1), 8, 8);
      p.drawLine(QPointF(c.x(), c.y() + 1), QPointF(c.x(), c.y() - 4));
      p.drawLine(QPointF(c.x() - 2.5, c.y() - 9.5), QPointF(c.x() + 2.5, c.y() - 9.5));
      break;
  }
  // The off forms are struck through.
  if (m_symbol == Symbol::cameraOff || m_symbol == Symbol::microphoneOff || m_symbol == Symbol::speakerOff) {
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 9, c.y() - 9), QPointF(c.x() + 9, c.y() + 9));
  }
}
