#include "StudioCanvas.h"

#include "media/EditedMoviePlayer.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/timeline/StudioTimelineScale.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/SymbolImage.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// How long the play or pause symbol stays before it fades.
constexpr int kFlashMilliseconds = 560;
}  // namespace

StudioCanvas::StudioCanvas(RecordingStudioModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_composition(model), m_textLayer(model) {
  setObjectName(QStringLiteral("StudioCanvas"));
  // Texts under the pointer are outlined.
  setMouseTracking(true);
  setMinimumSize(200, 160);
  setFocusPolicy(Qt::ClickFocus);
  connect(&m_model.player(), &EditedMoviePlayer::frameChanged, this, &StudioCanvas::repaintCanvas);
  for (auto signal : {&RecordingStudioModel::isLoadedChanged, &RecordingStudioModel::styleChanged,
                      &RecordingStudioModel::previewBackgroundChanged, &RecordingStudioModel::videoSizeChanged,
                      &RecordingStudioModel::exportAspectChanged, &RecordingStudioModel::exportAspectModeChanged,
                      &RecordingStudioModel::videoCropRectChanged, &RecordingStudioModel::isCroppingVideoChanged,
                      &RecordingStudioModel::cameraLayoutTimelineChanged, &RecordingStudioModel::motionTimelineChanged,
                      &RecordingStudioModel::viewportTimelineChanged, &RecordingStudioModel::zoomEnabledChanged,
                      &RecordingStudioModel::selectedCueIDChanged, &RecordingStudioModel::textOverlaysChanged,
                      &RecordingStudioModel::subtitleTimelineChanged, &RecordingStudioModel::hoverPreviewTimeChanged,
                      &RecordingStudioModel::currentTimeChanged, &RecordingStudioModel::isPlayingChanged})
    connect(&m_model, signal, this, &StudioCanvas::repaintCanvas);
  m_morphTicker = new QTimer(this);
  m_morphTicker->setInterval(16);
  connect(m_morphTicker, &QTimer::timeout, this, [this] {
    repaintCanvas();
    if (!m_composition.isMorphing()) m_morphTicker->stop();
  });
  connect(&m_model, &RecordingStudioModel::cameraLayoutTimelineChanged, this, &StudioCanvas::layoutTimelineChanged);
  watchEdits();
}

void StudioCanvas::watchEdits() {
  // Every change of the model but the moving playhead may change what the
  // export draws: the next frame is composed from the edit as it stands.
  const QSet<QByteArray> passing{"currentTimeChanged()",     "hoverPreviewTimeChanged()", "timelineHoverTimeChanged()",
                                 "isPlayingChanged()",       "activeTranscriptWordIndexChanged()",
                                 "saveFlashChanged()",       "hasUnsavedChangesChanged()", "exportStateChanged()",
                                 "audioExportStateChanged()", "transcriptionStateChanged()"};
  const QMetaObject &model = RecordingStudioModel::staticMetaObject;
  const QMetaMethod invalidate = metaObject()->method(metaObject()->indexOfSlot("editChanged()"));
  for (int i = model.methodOffset(); i < model.methodCount(); ++i) {
    const QMetaMethod method = model.method(i);
    if (method.methodType() != QMetaMethod::Signal || passing.contains(method.methodSignature())) continue;
    connect(&m_model, method, this, invalidate);
  }
}

void StudioCanvas::editChanged() {
  m_composition.invalidate();
  repaintCanvas();
}

void StudioCanvas::layoutTimelineChanged() {
  // While paused a layout change glides from what is on screen; playing, it shows at once.
  if (m_model.isPlaying() || !m_model.isLoaded()) return;
  m_composition.startMorph();
  m_morphTicker->start();
}

void StudioCanvas::dropCamera(QPointF offset) {
  const auto &layout = m_composition.lastLayout();
  if (!layout) return;
  const RecordingCameraLayout::Corner corner =
      StudioCanvasComposition::corner(layout->bubbleRect.translated(offset), layout->cardRect);
  if (auto frame = m_composition.lastFrame()) {
    frame->cameraRect = frame->cameraRect.translated(offset);
    m_composition.startMorph(*frame);
    m_morphTicker->start();
  }
  m_model.editLayout(m_model.displayTime(), tr("Move Camera"),
                     [corner](RecordingCameraLayout &edited) { edited.corner = corner; });
}

void StudioCanvas::setBottomReserve(double points) {
  if (points == m_bottomReserve) return;
  m_bottomReserve = points;
  update();
}

QRectF StudioCanvas::canvasRect(QSizeF area, double bottomReserve, QSizeF previewCanvasSize) {
  const QSizeF box(std::max(100.0, area.width() - 68), std::max(100.0, area.height() - 56 - bottomReserve));
  QSizeF size = box;
  if (previewCanvasSize.width() > 0 && previewCanvasSize.height() > 0) {
    const double s = std::min(box.width() / previewCanvasSize.width(), box.height() / previewCanvasSize.height());
    size = previewCanvasSize * s;
  }
  const QPointF centre(area.width() / 2, (area.height() - bottomReserve) / 2);
  return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

QRectF StudioCanvas::canvasRect() const { return canvasRect(size(), m_bottomReserve, m_model.previewCanvasSize()); }

std::optional<double> StudioCanvas::skimTime() const {
  if (m_model.isPlaying()) return std::nullopt;
  const std::optional<double> hover = m_model.hoverPreviewTime();
  if (!hover || std::abs(*hover - m_model.currentTime()) <= 0.05) return std::nullopt;
  return hover;
}

void StudioCanvas::togglePlayback() {
  if (!m_model.isLoaded()) return;
  if (m_model.isPlaying())
    m_model.pause();
  else
    m_model.play();
  const PlaybackFlash flash{QUuid::createUuid(),
                            m_model.isPlaying() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill")};
  m_flash = flash;
  update();
  QPointer<StudioCanvas> self(this);
  QTimer::singleShot(kFlashMilliseconds, this, [self, flash] {
    // A newer flash is removed by its own timer.
    if (self && self->m_flash == flash) {
      self->m_flash.reset();
      self->update();
    }
  });
}

void StudioCanvas::repaintCanvas() { update(canvasRect().adjusted(-24, -24, 24, 24).toAlignedRect()); }

void StudioCanvas::mousePressEvent(QMouseEvent *event) {
  m_pressedOnCanvas = event->button() == Qt::LeftButton && canvasRect().contains(event->position());
  m_pressTaken = false;
  const QRectF canvas = canvasRect();
  const auto &layout = m_composition.lastLayout();
  if (m_pressedOnCanvas && layout && m_model.hasCameraVideo() &&
      m_composition.isBubbleMovable(m_model.isCroppingVideo(), m_model.displayTime()) &&
      layout->bubbleRect.translated(canvas.topLeft()).contains(event->position())) {
    // The bubble takes the press: it is dragged, not a click on the picture.
    m_bubbleDragStart = event->position();
    m_pressTaken = true;
    return;
  }
  if (m_pressedOnCanvas && m_textLayer.press(event->position() - canvas.topLeft(), canvas.size())) m_pressTaken = true;
}

void StudioCanvas::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (m_textLayer.move(QPointF(-1e6, -1e6), canvasRect().size(), false)) repaintCanvas();
}

void StudioCanvas::mouseMoveEvent(QMouseEvent *event) {
  if (!m_bubbleDragStart) {
    const QRectF canvas = canvasRect();
    if (m_textLayer.move(event->position() - canvas.topLeft(), canvas.size(), event->buttons() & Qt::LeftButton)) {
      setToolTip(m_textLayer.hoveredID() ? tr("Drag to move. Edit the text in the inspector.") : QString());
      repaintCanvas();
    }
    return;
  }
  m_composition.setBubbleOffset(event->position() - *m_bubbleDragStart);
  repaintCanvas();
}

void StudioCanvas::mouseReleaseEvent(QMouseEvent *event) {
  if (m_bubbleDragStart) {
    const QPointF offset = event->position() - *m_bubbleDragStart;
    m_bubbleDragStart.reset();
    m_composition.setBubbleOffset(std::nullopt);
    dropCamera(offset);
    repaintCanvas();
  }
  if (event->button() == Qt::LeftButton) m_textLayer.release();
  const bool click = m_pressedOnCanvas && event->button() == Qt::LeftButton && canvasRect().contains(event->position());
  m_pressedOnCanvas = false;
  // A press an editing layer took, and any press while cropping, is not a click on the picture.
  if (!click || m_pressTaken || m_model.isCroppingVideo()) return;
  togglePlayback();
}

void StudioCanvas::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool isDark = AppearanceScope::isDark(this);
  const QRectF canvas = canvasRect();
  const QSize shadowSize = canvas.size().toSize();
  if (m_shadow.isNull() || m_shadowSize != shadowSize || m_shadowDark != isDark) {
    const qreal scale = devicePixelRatioF();
    m_shadow = QImage((QSizeF(shadowSize) + QSizeF(60, 60)).toSize() * scale, QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(scale);
    m_shadow.fill(Qt::transparent);
    QPainter shadow(&m_shadow);
    shadow.setRenderHint(QPainter::Antialiasing);
    Drawing::shadow(shadow, Drawing::continuousRoundedRect(QRectF(QPointF(30, 30), QSizeF(shadowSize)), 0),
                    QColor::fromRgbF(0, 0, 0, isDark ? 0.45f : 0.16f), 14, QPointF(0, 5));
    shadow.end();
    m_shadowSize = shadowSize;
    m_shadowDark = isDark;
  }
  painter.drawImage(canvas.topLeft() - QPointF(30, 30), m_shadow);
  painter.save();
  painter.translate(canvas.topLeft());
  if (m_model.isLoaded()) {
    m_composition.compose(painter, canvas.size(), m_model.isCroppingVideo(), m_model.displayTime());
  } else {
    painter.fillRect(QRectF(QPointF(0, 0), canvas.size()), isDark ? QColor(0x1c, 0x1d, 0x22) : QColor(0xe9, 0xe9, 0xec));
  }
  if (m_model.isLoaded()) m_textLayer.paint(painter, canvas.size(), isDark);
  painter.restore();
  painter.setPen(QPen(isDark ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.12f), 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(canvas.adjusted(0.25, 0.25, -0.25, -0.25));

  if (m_model.isCroppingVideo()) {
    const RecordingStudioLayout layout = m_composition.baseLayout(canvas.size(), true);
    const QRectF card = layout.cardRect.translated(canvas.topLeft());
    const QRectF crop = m_model.workingVideoCropRect();
    const QRectF selection(card.left() + crop.x() * card.width(), card.top() + crop.y() * card.height(),
                           crop.width() * card.width(), crop.height() * card.height());
    QPainterPath dim;
    dim.addRect(card);
    dim.addRect(selection);
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(selection);
    const QSize pixels = m_model.videoCropPixelSize();
    const QString badge = QStringLiteral("%1 × %2").arg(pixels.width()).arg(pixels.height());
    painter.setFont(Font::system(11, QFont::Medium));
    const QRectF text = painter.fontMetrics().boundingRect(badge).toRectF().adjusted(-9, -5, 9, 5);
    const QRectF place(canvas.right() - 12 - text.width(), canvas.bottom() - 12 - text.height(), text.width(), text.height());
    painter.fillPath(Drawing::capsule(place), QColor::fromRgbF(0, 0, 0, 0.62f));
    painter.setPen(Qt::white);
    painter.drawText(place, Qt::AlignCenter, badge);
  } else if (const auto skim = skimTime()) {
    const QString label = studioPreciseTimecode(*skim);
    painter.setFont(Font::system(11, QFont::DemiBold));
    const double textWidth = painter.fontMetrics().horizontalAdvance(label);
    const QRectF place(canvas.left() + 10, canvas.top() + 10, 10 + 10 + 5 + 12 + textWidth, 24);
    painter.fillPath(Drawing::capsule(place), QColor::fromRgbF(0, 0, 0, 0.45f));
    SymbolImage::paint(painter, QStringLiteral("eye"), QPointF(place.left() + 16, place.center().y()), 10, Qt::white,
                       QFont::DemiBold);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(place.left() + 27, place.top(), textWidth + 4, place.height()), Qt::AlignVCenter, label);
  }
  if (m_flash) {
    const QRectF disc(canvas.center() - QPointF(30, 30), QSizeF(60, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    painter.drawEllipse(disc);
    SymbolImage::paint(painter, m_flash->systemImage, disc.center(), 22, Qt::white, QFont::Bold);
  }
}
