#include "PoboPetView.h"

#include "mascot/PetMotion.h"
#include "mascot/PoboSideTabModel.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboSurface.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

PoboPetView::PoboPetView(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this)) {
  setAcceptDrops(true);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(false);
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, [this] {
    renderFrame();
    animationsChanged();
  });
}

PoboPetView::~PoboPetView() = default;

void PoboPetView::layoutStage(QSizeF stage) {
  m_stage = stage;
  resize(stage.toSize());
  renderFrame();
}

void PoboPetView::setPicture(const QImage &image, double scale, int flip) {
  m_picture = image;
  m_scale = scale;
  m_flip = flip < 0 ? -1 : 1;
  m_pictureSize = QSizeF(image.width() * scale, image.height() * scale);
  renderFrame();
}

void PoboPetView::breathe(bool on, double periodSeconds) {
  m_breathStart.reset();
  if (on) {
    m_breathStart = clock();
    m_breathPeriod = periodSeconds;
  }
  animationsChanged();
}

void PoboPetView::jog(bool on, double lift) {
  m_jogStart.reset();
  if (on) {
    m_jogStart = clock();
    m_jogLift = lift;
  }
  animationsChanged();
}

void PoboPetView::hop(double rise, bool withLift) {
  m_hopStart = clock();
  m_hopRise = rise;
  m_hopLift = withLift;
  animationsChanged();
}

void PoboPetView::land() {
  m_landStart = clock();
  animationsChanged();
}

void PoboPetView::setDragTilt(std::optional<double> degrees) {
  m_dragTilt = degrees;
  renderFrame();
}

bool PoboPetView::hopping() const { return m_hopStart && (clock() - *m_hopStart) * 1000 < PetMotion::kHopMs; }

bool PoboPetView::landing() const { return m_landStart && (clock() - *m_landStart) * 1000 < PetMotion::kLandMs; }

int PoboPetView::frameRate() const {
  if (hopping() || landing()) return PetMotion::kHopFps;
  if (m_jogStart) return PetMotion::kJogFps;
  if (m_breathStart) return PetMotion::kBreathFps;
  return 0;
}

void PoboPetView::animationsChanged() {
  if (m_hopStart && !hopping()) m_hopStart.reset();
  if (m_landStart && !landing()) m_landStart.reset();
  const int fps = frameRate();
  if (fps == 0) {
    m_timer->stop();
    renderFrame();
    return;
  }
  const int interval = 1000 / fps;
  if (!m_timer->isActive() || m_timer->interval() != interval) m_timer->start(interval);
}

void PoboPetView::renderFrame() {
  const double now = clock();
  const qreal ratio = devicePixelRatioF();
  QImage frame(QSize(int(std::ceil(m_stage.width() * ratio)), int(std::ceil(m_stage.height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(ratio);
  frame.fill(Qt::transparent);
  {
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = m_stage.width();
    const double h = m_stage.height();
    QPainterPath floor;
    floor.addEllipse(QRectF(w * 0.25, h - 1 - h * 0.09, w * 0.5, h * 0.09));
    PoboSurface::paintShadow(painter, floor, 4, QPointF(), QColor::fromRgbF(0, 0, 0, 0.28f));
    painter.fillPath(floor, QColor::fromRgbF(0, 0, 0, 0.28f));

    if (!m_picture.isNull()) {
      double tilt = 0;
      double lift = 0;
      double scaleX = 1;
      double scaleY = 1;
      if (m_jogStart) {
        const PetMotion::Jog jogNow = PetMotion::jog(now - *m_jogStart, m_jogLift);
        tilt = jogNow.tiltDegrees;
        lift += jogNow.lift;
      }
      if (m_dragTilt) tilt = *m_dragTilt;
      if (m_hopStart) {
        const PetMotion::Squash squash = PetMotion::hop((now - *m_hopStart) * 1000, m_hopRise, m_hopLift);
        scaleX *= squash.scaleX;
        scaleY *= squash.scaleY;
        lift += squash.lift;
      }
      if (m_landStart) {
        const PetMotion::Squash squash = PetMotion::land((now - *m_landStart) * 1000);
        scaleX *= squash.scaleX;
        scaleY *= squash.scaleY;
      }
      if (m_breathStart) {
        const PetMotion::Squash squash = PetMotion::breath(now - *m_breathStart, m_breathPeriod);
        scaleX *= squash.scaleX;
        scaleY *= squash.scaleY;
      }
      // Around the feet: the bottom centre of the stage. Up is negative y here.
      painter.translate(w / 2, h);
      painter.rotate(-tilt);
      painter.translate(0, -lift);
      painter.scale(scaleX * m_flip, scaleY);
      painter.drawImage(QRectF(-m_pictureSize.width() / 2, -m_pictureSize.height(), m_pictureSize.width(),
                               m_pictureSize.height()),
                        m_picture);
    }
  }
  m_frame = frame;
  if (auto *panel = qobject_cast<PoboPanel *>(window())) panel->setShapeFromAlpha(m_frame);
  update();
}

void PoboPetView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPointF(0, 0), m_frame);
}

QList<QUrl> PoboPetView::images(const QList<QUrl> &urls) {
  QList<QUrl> result;
  for (const QUrl &url : urls)
    if (url.isLocalFile() && PoboSideTabModel::isImageFile(url)) result << url;
  return result;
}

void PoboPetView::enterEvent(QEnterEvent *) { Q_EMIT pointerEntered(); }

void PoboPetView::leaveEvent(QEvent *) { Q_EMIT pointerExited(); }

void PoboPetView::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) Q_EMIT pressed(event->globalPosition());
}

void PoboPetView::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) Q_EMIT draggedTo(event->globalPosition());
}

void PoboPetView::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) Q_EMIT released();
  if (event->button() == Qt::RightButton) Q_EMIT menuRequested(event->globalPosition().toPoint());
}

void PoboPetView::dragEnterEvent(QDragEnterEvent *event) {
  const QList<QUrl> found = images(event->mimeData()->urls());
  if (found.isEmpty()) {
    event->ignore();
    return;
  }
  Q_EMIT imagesEntered(found);
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void PoboPetView::dragMoveEvent(QDragMoveEvent *event) {
  if (!images(event->mimeData()->urls()).isEmpty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void PoboPetView::dragLeaveEvent(QDragLeaveEvent *) { Q_EMIT imagesLeft(); }

void PoboPetView::dropEvent(QDropEvent *event) {
  const QList<QUrl> found = images(event->mimeData()->urls());
  if (found.isEmpty()) {
    event->ignore();
    return;
  }
  Q_EMIT imagesDropped(found);
  event->setDropAction(Qt::CopyAction);
  event->accept();
}
