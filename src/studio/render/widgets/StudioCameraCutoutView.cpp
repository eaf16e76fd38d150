#include "StudioCameraCutoutView.h"

#include "studio/render/StudioRenderLog.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace render {

StudioCameraCutoutView::StudioCameraCutoutView(const StudioRenderOps *ops, QWidget *parent,
                                               std::chrono::milliseconds readyTimeout)
    : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  QPointer<StudioCameraCutoutView> self(this);
  m_pipeline = std::make_unique<StudioCameraCutoutPipeline>(ops, [self](const StudioCameraCutoutPipeline::Picture &picture) {
    QMetaObject::invokeMethod(
        self.data(), [self, image = picture.image] { if (self) self->present(image, false); }, Qt::QueuedConnection);
  });
  m_readyTimeout.setSingleShot(true);
  m_readyTimeout.setInterval(readyTimeout);
  connect(&m_readyTimeout, &QTimer::timeout, this, &StudioCameraCutoutView::fallBackToBubble);
}

StudioCameraCutoutView::~StudioCameraCutoutView() { stop(); }

void StudioCameraCutoutView::setParameters(const StudioCutoutLayerParameters &parameters) {
  if (parameters == m_parameters) return;
  m_parameters = parameters;
  m_pipeline->update(parameters);
  if (m_plain) fallBackToBubble();
}

void StudioCameraCutoutView::showFrame(const QImage &frame, double time) {
  if (frame.isNull()) return;
  m_lastFrame = frame;
  updateDrawable();
  m_pipeline->submit(frame, time);
  if (!m_hasCutout && !m_readyTimeout.isActive() && !m_plain) m_readyTimeout.start();
  if (m_plain) fallBackToBubble();
}

void StudioCameraCutoutView::stop() {
  m_readyTimeout.stop();
  m_pipeline->stop();
}

void StudioCameraCutoutView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  updateDrawable();
  // A time-out that came while the view had no size stands in now.
  if (m_fallBackDue) fallBackToBubble();
}

void StudioCameraCutoutView::updateDrawable() {
  // A hidden widget gets its resize event only when shown, so the size is also pushed with each frame.
  const double scale = devicePixelRatioF();
  m_pipeline->setDrawable(QSize(int(std::lround(width() * scale)), int(std::lround(height() * scale))), scale);
}

void StudioCameraCutoutView::present(const QImage &picture, bool plain) {
  m_picture = picture;
  m_plain = plain;
  if (!plain) {
    m_hasCutout = true;
    m_readyTimeout.stop();
  }
  update();
  if (!m_ready) {
    m_ready = true;
    Q_EMIT ready();
  }
}

void StudioCameraCutoutView::fallBackToBubble() {
  if (m_hasCutout || m_lastFrame.isNull()) return;
  m_fallBackDue = width() < 1 || height() < 1;
  if (m_fallBackDue) return;
  qCDebug(lcStudioRender) << "Live cut-out shows the plain bubble: no matte came in time";
  const double scale = devicePixelRatioF();
  QImage bubble(QSize(int(std::lround(width() * scale)), int(std::lround(height() * scale))),
                QImage::Format_ARGB32_Premultiplied);
  bubble.fill(Qt::transparent);
  QPainter painter(&bubble);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF area(QPointF(), QSizeF(bubble.size()));
  QPainterPath path;
  const double radius = std::min(m_parameters.cornerRadius * scale, std::min(area.width(), area.height()) / 2);
  path.addRoundedRect(area, radius, radius);
  painter.setClipPath(path);
  const double s = std::max(area.width() / m_lastFrame.width(), area.height() / m_lastFrame.height());
  const QSizeF drawn(m_lastFrame.width() * s, m_lastFrame.height() * s);
  painter.drawImage(QRectF(QPointF((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2), drawn),
                    m_lastFrame);
  painter.end();
  present(bubble, true);
}

void StudioCameraCutoutView::paintEvent(QPaintEvent *) {
  if (m_picture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(rect()), m_picture);
}

}  // namespace render
