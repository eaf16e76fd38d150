#include "SelectionOverlay.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Another client (a menu, the window manager) may hold a grab for a moment.
constexpr int kGrabRetryMs = 25;
constexpr int kGrabAttempts = 80;

}  // namespace

SelectionOverlay::SelectionOverlay(QImage frozen, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      m_frozen(std::move(frozen)), m_grabRetry(new QTimer(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
  m_grabRetry->setInterval(kGrabRetryMs);
  connect(m_grabRetry, &QTimer::timeout, this, &SelectionOverlay::tryGrab);
}

SelectionOverlay::~SelectionOverlay() = default;

void SelectionOverlay::present() {
  // Qt scales every screen of an X server by one ratio.
  const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
  m_frozen.setDevicePixelRatio(ratio);
  setGeometry(QRect(QPoint(0, 0), (QSizeF(m_frozen.size()) / ratio).toSize()));
  show();
  raise();
  activateWindow();
  m_grabAttempts = 0;
  tryGrab();
  if (!(m_keyboardGrabbed && m_pointerGrabbed)) m_grabRetry->start();
}

void SelectionOverlay::tryGrab() {
  QWindow *window = windowHandle();
  if (window && window->isExposed()) {
    if (!m_keyboardGrabbed) m_keyboardGrabbed = window->setKeyboardGrabEnabled(true);
    if (!m_pointerGrabbed) m_pointerGrabbed = window->setMouseGrabEnabled(true);
  }
  if ((m_keyboardGrabbed && m_pointerGrabbed) || ++m_grabAttempts >= kGrabAttempts) m_grabRetry->stop();
}

QPoint SelectionOverlay::toPixels(QPointF widgetPoint) const {
  const qreal ratio = m_frozen.devicePixelRatio();
  const QPoint pixels = (widgetPoint * ratio).toPoint();
  return QPoint(std::clamp(pixels.x(), 0, m_frozen.width()), std::clamp(pixels.y(), 0, m_frozen.height()));
}

QRectF SelectionOverlay::toWidget(const QRect &pixels) const {
  const qreal ratio = m_frozen.devicePixelRatio();
  return QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio);
}

void SelectionOverlay::paintFrozen(QPainter &painter, const QRect &clear, int veilAlpha) const {
  painter.drawImage(QPointF(0, 0), m_frozen);
  QPainterPath veil;
  veil.addRect(rect());
  if (!clear.isEmpty()) {
    QPainterPath hole;
    hole.addRect(toWidget(clear));
    veil = veil.subtracted(hole);
  }
  painter.fillPath(veil, QColor(0, 0, 0, veilAlpha));
}

namespace {

QSizeF badgeSize(QPainter &painter, const QString &text) {
  QFont font = painter.font();
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  return QSizeF(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
}

void drawBadge(QPainter &painter, const QString &text, const QRectF &badge) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 20, 24, 220));
  painter.drawRoundedRect(badge, 6, 6);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace

void SelectionOverlay::paintBadge(QPainter &painter, const QString &text, QPointF anchor) const {
  QRectF badge(anchor + QPointF(8, 8), badgeSize(painter, text));
  // Keep it on screen: flip to the other side of the anchor near an edge.
  if (badge.right() > width() - 4) badge.moveRight(anchor.x() - 8);
  if (badge.bottom() > height() - 4) badge.moveBottom(anchor.y() - 8);
  badge.moveLeft(std::max(4.0, badge.left()));
  badge.moveTop(std::max(4.0, badge.top()));
  drawBadge(painter, text, badge);
}

void SelectionOverlay::paintCentredBadge(QPainter &painter, const QString &text, const QRectF &area) const {
  QRectF badge(QPointF(), badgeSize(painter, text));
  badge.moveCenter(area.center());
  drawBadge(painter, text, badge);
}

namespace {

QFont hintFont(bool bold) {
  QFont font;
  font.setPixelSize(13);
  font.setWeight(bold ? QFont::Bold : QFont::Medium);
  return font;
}

constexpr qreal kHintGap = 10;
constexpr qreal kHintPaddingX = 16;
constexpr qreal kHintHeight = 34;
constexpr qreal kHintTop = 28;

}  // namespace

QRectF SelectionOverlay::hintRect(qreal contentWidth, QPointF pointer) const {
  // The screen under the pointer, in widget coordinates; the overlay covers them all.
  QRectF screen = rect();
  if (QScreen *under = QGuiApplication::screenAt(mapToGlobal(pointer.toPoint())))
    screen = QRectF(mapFromGlobal(under->geometry().topLeft()), QSizeF(under->geometry().size()));
  QRectF hint(0, 0, std::min(contentWidth + 2 * kHintPaddingX, screen.width() - 16), kHintHeight);
  hint.moveCenter(QPointF(screen.center().x(), screen.top() + kHintTop + kHintHeight / 2));
  return hint;
}

void SelectionOverlay::paintHint(QPainter &painter, const QString &mode, const QString &instruction) const {
  painter.save();
  // Measured with the painter that draws them, in whole pixels.
  painter.setFont(hintFont(true));
  const qreal modeWidth = painter.fontMetrics().horizontalAdvance(mode) + 1;
  painter.setFont(hintFont(false));
  const qreal instructionWidth = painter.fontMetrics().horizontalAdvance(instruction) + 1;
  const QRectF hint = hintRect(modeWidth + kHintGap + instructionWidth, mapFromGlobal(QCursor::pos()));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(255, 255, 255, 40));
  painter.setBrush(QColor(20, 20, 24, 225));
  painter.drawRoundedRect(hint, hint.height() / 2, hint.height() / 2);
  QRectF text = hint.adjusted(kHintPaddingX, 0, -kHintPaddingX, 0);
  painter.setPen(Qt::white);
  painter.setFont(hintFont(true));
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, mode);
  text.setLeft(text.left() + modeWidth + kHintGap);
  painter.setPen(QColor(255, 255, 255, 200));
  painter.setFont(hintFont(false));
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   painter.fontMetrics().elidedText(instruction, Qt::ElideRight, int(std::ceil(text.width()))));
  painter.restore();
}

void SelectionOverlay::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT cancelled();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SelectionOverlay::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::RightButton) {
    Q_EMIT cancelled();
    return;
  }
  QWidget::mousePressEvent(event);
}
