#include "CameraPreviewBubble.h"

#include "desktop/ActiveDisplayResolver.h"
#include "platform/AppWindowSharing.h"
#include "recording/CameraRecordingManager.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

CameraPreviewBubble::CameraPreviewBubble(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(tr("Camera"));
  setFixedSize(kDiameter, kDiameter);
  // A window of any shape without a compositing manager: the circle is the window.
  setMask(QRegion(rect(), QRegion::Ellipse));
}

QRect CameraPreviewBubble::placement(const QRect &visibleFrame) {
  return {visibleFrame.x() + visibleFrame.width() - kDiameter - kMargin,
          visibleFrame.y() + visibleFrame.height() - kDiameter - kMargin, kDiameter, kDiameter};
}

void CameraPreviewBubble::showPicture(const QImage &picture) {
  m_picture = picture;
  update();
}

void CameraPreviewBubble::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(rect()));
  painter.fillPath(circle, Qt::black);
  if (!m_picture.isNull()) {
    // The circle is filled and the picture cropped.
    const QSizeF filled = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.setClipPath(circle);
    painter.drawImage(target, m_picture);
    painter.setClipping(false);
  }
  painter.setPen(QPen(QColor(255, 255, 255, int(0.35 * 255)), 1));
  painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void CameraPreviewBubble::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CameraPreviewBubble::mouseMoveEvent(QMouseEvent *event) {
  if (m_dragOffset && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - *m_dragOffset);
}

CameraPreviewBubbles::~CameraPreviewBubbles() { delete m_bubble; }

void CameraPreviewBubbles::hideBubble() {
  if (!m_bubble) return;
  m_bubble->hide();
  m_bubble->deleteLater();
  m_bubble = nullptr;
}

void CameraPreviewBubbles::showBubble(CameraRecordingManager &camera, std::optional<quint32> displayID) {
  hideBubble();
  auto *bubble = new CameraPreviewBubble;
  m_bubble = bubble;
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  bubble->setGeometry(CameraPreviewBubble::placement(visible));
  AppWindowSharing::markOwnWindow(bubble);
  bubble->showPicture(camera.latestFrame());
  // The pictures stop with the bubble.
  QObject::connect(&camera, &CameraRecordingManager::previewFrameChanged, bubble,
                   [bubble, &camera] { bubble->showPicture(camera.latestFrame()); });
  bubble->show();
  bubble->raise();
}
