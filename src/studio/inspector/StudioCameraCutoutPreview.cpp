#include "StudioCameraCutoutPreview.h"

#include "media/EditedMoviePlayer.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "studio/render/widgets/StudioCameraCutoutView.h"
#include "ui/AppearanceScope.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// The person's shadow as the export draws it for a fully cut-out camera.
constexpr double kCutoutShadowAlpha = 0.32;
constexpr double kCutoutMargin = 8;
}  // namespace

StudioCameraCutoutPreview::StudioCameraCutoutPreview(RecordingStudioModel &model, QWidget *parent)
    : QWidget(parent), m_model(model) {
  setObjectName(QStringLiteral("StudioCameraCutoutPreview"));
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  for (auto signal : {&RecordingStudioModel::styleChanged, &RecordingStudioModel::hasCameraVideoChanged,
                      &RecordingStudioModel::cameraVideoAspectChanged})
    connect(&m_model, signal, this, &StudioCameraCutoutPreview::follow);
  connect(&m_model.player(), &EditedMoviePlayer::frameChanged, this, &StudioCameraCutoutPreview::feed);
  follow();
}

StudioCameraCutoutPreview::~StudioCameraCutoutPreview() {
  if (m_view) m_view->stop();
}

bool StudioCameraCutoutPreview::showsCutout() const {
  const RecordingStudioStyle &style = m_model.style();
  return m_model.hasCameraVideo() && style.camera.isVisible &&
         style.camera.layout.kind == RecordingCameraLayout::Kind::cutout;
}

void StudioCameraCutoutPreview::follow() {
  const bool shows = showsCutout();
  setVisible(shows);
  if (!shows) return;
  if (!m_view) {
    m_view = new render::StudioCameraCutoutView(render::studioRenderOps(), this);
    m_view->setObjectName(QStringLiteral("StudioCameraCutoutView"));
    // A child made after its parent was shown stays hidden until told.
    m_view->show();
  }
  place();
  feed();
}

void StudioCameraCutoutPreview::feed() {
  if (!m_view || !isVisible()) return;
  const EditedMoviePlayer::Frame &frame = m_model.player().frame();
  if (frame.camera.isNull()) return;
  m_view->showFrame(frame.camera, double(frame.cameraTime.count()) / 1e6);
}

// The bubble at the camera's shape, as large as the tile holds, centred.
void StudioCameraCutoutPreview::place() {
  if (!m_view) return;
  const QRectF area = QRectF(rect()).adjusted(kCutoutMargin, kCutoutMargin, -kCutoutMargin, -kCutoutMargin);
  const double aspect = std::clamp(m_model.cameraVideoAspect(), 0.25, 4.0);
  QSizeF shape(area.height() * aspect, area.height());
  if (shape.width() > area.width()) shape = QSizeF(area.width(), area.width() / aspect);
  const QRectF bubble(area.center() - QPointF(shape.width() / 2, shape.height() / 2), shape);
  m_view->setGeometry(bubble.toRect());
  render::StudioCutoutLayerParameters parameters;
  parameters.cornerRadius = std::clamp(m_model.style().camera.roundness, 0.0, 1.0) * std::min(shape.width(), shape.height()) / 2;
  // Feathered where the picture's edges stand inside the tile, as the export feathers them inside its canvas.
  parameters.feather = render::StudioCutoutStyle::feather(QRectF(m_view->geometry()), QSizeF(size()));
  parameters.shadowAlpha = kCutoutShadowAlpha;
  m_view->setParameters(parameters);
}

void StudioCameraCutoutPreview::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A paused player shows no new frame: the one on show is cut out now.
  feed();
}

void StudioCameraCutoutPreview::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  place();
}

void StudioCameraCutoutPreview::paintEvent(QPaintEvent *) {
  // A quiet ground, so that what the cut-out leaves out reads as left out.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dark ? QColor::fromRgbF(1, 1, 1, 0.05f) : QColor::fromRgbF(0, 0, 0, 0.04f));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
