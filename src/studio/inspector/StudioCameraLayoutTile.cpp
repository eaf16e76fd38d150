#include "StudioCameraLayoutTile.h"

#include "ui/Drawing.h"
#include "ui/DynamicColor.h"
#include "ui/Font.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

using TileLayout = RecordingCameraLayout;

double tileMix(double a, double b, double t) { return a + (b - a) * t; }

bool tileIsLeading(TileLayout::Corner corner) {
  return corner == TileLayout::Corner::topLeading || corner == TileLayout::Corner::bottomLeading;
}

bool tileIsTop(TileLayout::Corner corner) {
  return corner == TileLayout::Corner::topLeading || corner == TileLayout::Corner::topTrailing;
}

QRectF tileSnappedRect(const QRectF &rect, double scale) {
  const auto snap = [scale](double value) { return std::round(value * scale) / scale; };
  const double left = snap(rect.left());
  const double top = snap(rect.top());
  return {left, top, snap(rect.right()) - left, snap(rect.bottom()) - top};
}

const SpringAnimation &tilePressSpring() {
  static const SpringAnimation kSpring{0.18, 1.0, 0.0};
  return kSpring;
}

}  // namespace

// MARK: Frames

RecordingCameraLayoutFrame MiniatureFrame::layoutFrame() const {
  return {screenRect, screenOpacity, cameraRect, cameraRadius, cameraOpacity, cutout};
}

MiniatureFrame MiniatureFrame::blend(const MiniatureFrame &start, const MiniatureFrame &target, double progress) {
  const RecordingCameraLayoutFrame mixed =
      RecordingCameraLayoutFrame::interpolate(start.layoutFrame(), target.layoutFrame(), progress);
  return {mixed.screenRect,    mixed.screenOpacity,  mixed.cameraRect,
          mixed.cameraCornerRadius, mixed.cameraOpacity, mixed.cameraCutout,
          tileMix(start.floats, target.floats, progress)};
}

MiniatureFrame MiniatureFrame::snapped(double displayScale) const {
  const double scale = std::isfinite(displayScale) ? std::max(1.0, displayScale) : 1.0;
  MiniatureFrame result = *this;
  result.screenRect = tileSnappedRect(screenRect, scale);
  result.cameraRect = tileSnappedRect(cameraRect, scale);
  return result;
}

// MARK: Geometry

double MiniatureGeometry::minSide() const { return std::min(size.width(), size.height()); }

double MiniatureGeometry::inset() const { return std::clamp(std::round(0.13 * minSide()), 4.0, 8.0); }

QRectF MiniatureGeometry::stage() const {
  const double i = inset();
  return QRectF(0, 0, size.width(), size.height()).adjusted(i, i, -i, -i);
}

double MiniatureGeometry::margin() const { return std::max(2.0, std::round(0.07 * minSide())); }

std::pair<QRectF, double> MiniatureGeometry::cornerCamera(const RecordingCameraLayout &layout) const {
  const double m = minSide();
  const QRectF s = stage();
  const double g = margin();
  double width = std::round(0.4 * m);
  double height = width;
  if (layout.shape == TileLayout::Shape::portrait) {
    width = std::round(0.32 * m);
    height = std::round(0.32 * m * 4 / 3);
  }
  const double x = tileIsLeading(layout.corner) ? s.left() + g : s.right() - g - width;
  const double y = tileIsTop(layout.corner) ? s.top() + g : s.bottom() - g - height;
  const double shorter = std::min(width, height);
  const double radius = layout.shape == TileLayout::Shape::circle ? shorter / 2 : std::round(0.3 * shorter);
  return {QRectF(x, y, width, height), radius};
}

std::pair<QRectF, QRectF> MiniatureGeometry::splitRects(const RecordingCameraLayout &layout) const {
  const QRectF s = stage();
  const double i = inset();
  const bool cameraFirst = layout.side == TileLayout::Side::leading;
  if (size.width() >= size.height()) {
    const double camera = std::round(0.68 * s.height());
    const double screen = s.width() - i - camera;
    if (cameraFirst)
      return {QRectF(s.right() - screen, s.top(), screen, s.height()), QRectF(s.left(), s.top(), camera, s.height())};
    return {QRectF(s.left(), s.top(), screen, s.height()), QRectF(s.right() - camera, s.top(), camera, s.height())};
  }
  const double camera = std::round(0.68 * s.width());
  const double screen = s.height() - i - camera;
  if (cameraFirst)
    return {QRectF(s.left(), s.bottom() - screen, s.width(), screen), QRectF(s.left(), s.top(), s.width(), camera)};
  return {QRectF(s.left(), s.top(), s.width(), screen), QRectF(s.left(), s.bottom() - camera, s.width(), camera)};
}

QRectF MiniatureGeometry::cutoutBust(const RecordingCameraLayout &layout) const {
  const QRectF s = stage();
  const double head = std::round(0.27 * minSide());
  const double width = std::round(1.9 * head);
  const double height = std::round(2.2 * head);
  double centre = size.width() / 2;
  if (layout.placement == TileLayout::Placement::leading) centre = s.left() + margin() + width / 2;
  if (layout.placement == TileLayout::Placement::trailing) centre = s.right() - margin() - width / 2;
  return {std::round(centre - width / 2), size.height() - height, width, height};
}

double MiniatureGeometry::concentricRadius(const QRectF &rect) const {
  const double d = std::min({rect.left(), rect.top(), size.width() - rect.right(), size.height() - rect.bottom()});
  return std::max(2.0, d >= 0 ? outerRadius - d : outerRadius);
}

MiniatureFrame MiniatureGeometry::frame(const RecordingCameraLayout &layout) const {
  const QRectF s = stage();
  switch (layout.kind) {
    case TileLayout::Kind::screen: {
      RecordingCameraLayout square = layout;
      square.shape = TileLayout::Shape::square;
      const auto [camera, radius] = cornerCamera(square);
      return {s, 1, camera, radius, 0, 0, 1};
    }
    case TileLayout::Kind::camera: return {s, 0, s, concentricRadius(s), 1, 0, 0};
    case TileLayout::Kind::pictureInPicture: {
      const auto [camera, radius] = cornerCamera(layout);
      return {s, 1, camera, radius, 1, 0, 1};
    }
    case TileLayout::Kind::split: {
      const auto [screen, camera] = splitRects(layout);
      return {screen, 1, camera, concentricRadius(camera), 1, 0, 0};
    }
    case TileLayout::Kind::cutout: return {s, 1, cutoutBust(layout), 0, 1, 1, 0};
  }
  return {s, 1, {}, 0, 0, 0, 0};
}

// MARK: Scene

RecordingCameraLayout miniatureDisplayLayout(const RecordingCameraLayout &layout, const RecordingCameraLayout &preset) {
  RecordingCameraLayout shown = layout.adopting(preset);
  shown.size = 0.26;
  shown.splitRatio = 0.75;
  shown.screenFit = TileLayout::ScreenFit::fill;
  shown.spacing = 0.04;
  shown.cutoutSize = 0.6;
  return shown;
}

double MiniatureScene::easedProgress(double progress) {
  const double p = std::clamp(std::isfinite(progress) ? progress : 1.0, 0.0, 1.0);
  return (1 - (1 + 7.5 * p) * std::exp(-7.5 * p)) / 0.9952987828537434;
}

MiniatureFrame MiniatureScene::shownFrame(QSizeF stage) const {
  const MiniatureGeometry geometry{stage, outerRadius};
  const MiniatureFrame target = geometry.frame(layout);
  const double p = std::clamp(phase - morphStart, 0.0, 1.0);
  if (source && p < 1) return MiniatureFrame::blend(geometry.frame(*source), target, easedProgress(p));
  return target.snapped(displayScale);
}

std::optional<QRectF> MiniatureScene::windowObstruction(const MiniatureFrame &frame) const {
  if (std::max(frame.cutout, frame.floats) > 0.5 && frame.cameraOpacity > 0.5)
    return frame.cameraRect.translated(-frame.screenRect.topLeft());
  return std::nullopt;
}

void MiniatureScene::paint(QPainter &painter, QSizeF size) const {
  const MiniatureFrame frame = shownFrame(size);
  const MiniatureGeometry geometry{size, outerRadius};
  painter.save();
  const double ground = isDark ? 0.15 : 0.935;
  painter.fillRect(QRectF(QPointF(), size), QColor::fromRgbF(ground, ground, ground));
  if (frame.screenOpacity > 0.001) {
    MiniatureWindow window;
    window.size = frame.screenRect.size();
    window.unit = geometry.minSide();
    window.radius = geometry.concentricRadius(frame.screenRect);
    window.isDark = isDark;
    window.isSelected = isSelected;
    window.obstruction = windowObstruction(frame);
    painter.save();
    painter.setOpacity(painter.opacity() * frame.screenOpacity);
    painter.translate(frame.screenRect.topLeft());
    window.paint(painter);
    painter.restore();
  }
  if (frame.cameraOpacity > 0.001 && frame.cameraRect.width() > 0 && frame.cameraRect.height() > 0) {
    painter.save();
    painter.setOpacity(painter.opacity() * frame.cameraOpacity);
    painter.translate(frame.cameraRect.topLeft());
    MiniatureCamera{frame.cameraRect.size(), frame.cameraRadius, frame.cutout, frame.floats, isDark}.paint(painter);
    painter.restore();
  }
  painter.restore();
}

// MARK: Tile

StudioCameraLayoutTile::StudioCameraLayoutTile(RecordingCameraLayout preset, RecordingCameraLayout current,
                                               qreal aspectRatio, std::function<void()> action, QWidget *parent)
    : KitButton(parent),
      m_preset(std::move(preset)),
      m_current(std::move(current)),
      m_aspectRatio(aspectRatio),
      m_morphAnimation(new QVariantAnimation(this)),
      m_hoverAnimation(new QVariantAnimation(this)),
      m_selectionAnimation(new QVariantAnimation(this)),
      m_pressScale(new SpringAnimator(1.0, this)) {
  setAction(std::move(action));
  setCheckable(true);
  setChecked(isSelected());
  setToolTip(m_preset.detailedTitle());
  setAccessibleName(m_preset.title());
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_ringOpacity = isSelected() ? 1 : 0;
  m_morphAnimation->setDuration(kMorphMilliseconds);
  m_morphAnimation->setEasingCurve(QEasingCurve::Linear);
  connect(m_morphAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    m_shownPhase = value.toDouble();
    update();
  });
  m_hoverAnimation->setDuration(150);
  m_hoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    m_borderOpacity = value.toDouble();
    update();
  });
  m_selectionAnimation->setDuration(200);
  m_selectionAnimation->setEasingCurve(QEasingCurve::OutCubic);
  connect(m_selectionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    m_ringOpacity = value.toDouble();
    update();
  });
  connect(m_pressScale, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::pressed, this, [this] { m_pressScale->animateTo(0.97, tilePressSpring()); });
  connect(this, &QAbstractButton::released, this, [this] { m_pressScale->animateTo(1.0, tilePressSpring()); });
}

StudioCameraLayoutTile::~StudioCameraLayoutTile() = default;

void StudioCameraLayoutTile::setCurrent(const RecordingCameraLayout &current) {
  if (current == m_current) return;
  const RecordingCameraLayout old = m_current;
  m_current = current;
  refreshSelection(true);
  morph(miniatureDisplayLayout(old, m_preset));
  update();
}

void StudioCameraLayoutTile::setAspectRatio(qreal aspectRatio) {
  if (aspectRatio == m_aspectRatio) return;
  m_aspectRatio = aspectRatio;
  updateGeometry();
  update();
}

void StudioCameraLayoutTile::setActionHandler(std::function<void()> action) { setAction(std::move(action)); }

void StudioCameraLayoutTile::morph(const RecordingCameraLayout &source) {
  if (source == miniatureDisplayLayout(m_current, m_preset)) return;
  if (Motion::reduced()) return;
  // The latest morph's end is where the next one starts counting from.
  m_morphSource = source;
  m_morphStart = m_phase;
  m_phase += 1;
  m_morphAnimation->stop();
  m_morphAnimation->setStartValue(m_shownPhase);
  m_morphAnimation->setEndValue(m_phase);
  m_morphAnimation->start();
}

bool StudioCameraLayoutTile::isMorphing() const { return m_morphAnimation->state() == QAbstractAnimation::Running; }

MiniatureScene StudioCameraLayoutTile::scene() const {
  MiniatureScene scene;
  scene.layout = miniatureDisplayLayout(m_current, m_preset);
  scene.source = m_morphSource;
  scene.morphStart = m_morphStart;
  scene.phase = m_shownPhase;
  scene.isSelected = isSelected();
  scene.outerRadius = kOuterRadius;
  scene.isDark = isDark();
  scene.displayScale = devicePixelRatioF();
  return scene;
}

QRectF StudioCameraLayoutTile::miniatureRect() const {
  const qreal inner = std::max<qreal>(0, width() - 2 * kMargin);
  const qreal ratio = m_aspectRatio > 0 ? m_aspectRatio : 1.6;
  return {kMargin, kMargin, inner, inner / ratio};
}

double StudioCameraLayoutTile::pressScale() const { return m_pressScale->value(); }

double StudioCameraLayoutTile::borderOpacity() const { return m_borderOpacity; }

double StudioCameraLayoutTile::ringOpacity() const { return m_ringOpacity; }

qreal StudioCameraLayoutTile::titleHeight() const {
  return std::ceil(QFontMetricsF(Font::system(11, QFont::DemiBold)).height());
}

QSize StudioCameraLayoutTile::sizeHint() const { return {104, heightForWidth(104)}; }

QSize StudioCameraLayoutTile::minimumSizeHint() const { return {20, heightForWidth(20)}; }

int StudioCameraLayoutTile::heightForWidth(int width) const {
  const qreal ratio = m_aspectRatio > 0 ? m_aspectRatio : 1.6;
  const qreal miniature = std::max<qreal>(0, width - 2 * kMargin) / ratio;
  return static_cast<int>(std::ceil(miniature + 2 * kMargin + kSpacing + titleHeight()));
}

void StudioCameraLayoutTile::refreshSelection(bool animated) {
  setChecked(isSelected());
  const double target = isSelected() ? 1 : 0;
  m_selectionAnimation->stop();
  if (!animated || Motion::reduced()) {
    m_ringOpacity = target;
  } else {
    m_selectionAnimation->setStartValue(m_ringOpacity);
    m_selectionAnimation->setEndValue(target);
    m_selectionAnimation->start();
  }
  animateHover();
}

void StudioCameraLayoutTile::animateHover() {
  const double target = isHovering() && !isSelected() ? 0.16 : 0.07;
  m_hoverAnimation->stop();
  if (Motion::reduced()) {
    m_borderOpacity = target;
    update();
    return;
  }
  m_hoverAnimation->setStartValue(m_borderOpacity);
  m_hoverAnimation->setEndValue(target);
  m_hoverAnimation->start();
}

void StudioCameraLayoutTile::enterEvent(QEnterEvent *event) {
  KitButton::enterEvent(event);
  animateHover();
}

void StudioCameraLayoutTile::leaveEvent(QEvent *event) {
  KitButton::leaveEvent(event);
  animateHover();
}

void StudioCameraLayoutTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = isDark();
  const QPointF centre = rect().toRectF().center();
  painter.translate(centre);
  painter.scale(pressScale(), pressScale());
  painter.translate(-centre);

  const QRectF miniature = miniatureRect();
  if (miniature.width() > 0 && miniature.height() > 0) {
    painter.save();
    painter.setClipPath(Drawing::continuousRoundedRect(miniature, kOuterRadius), Qt::IntersectClip);
    painter.translate(miniature.topLeft());
    scene().paint(painter, miniature.size());
    painter.restore();
    Drawing::hairline(painter, miniature, kOuterRadius, m_borderOpacity, dark);
  }
  if (m_ringOpacity > 0) {
    QColor ring = Palette::accent().resolve(dark);
    ring.setAlphaF(ring.alphaF() * static_cast<float>(m_ringOpacity));
    Drawing::strokeInside(painter, miniature.adjusted(-kMargin, -kMargin, kMargin, kMargin), kOuterRadius + kMargin, 2,
                          ring);
  }
  const bool selected = isSelected();
  const QFont font = Font::system(11, selected ? QFont::DemiBold : QFont::Medium);
  painter.setFont(font);
  painter.setPen((selected ? Palette::label() : Palette::secondaryLabel()).resolve(dark));
  const QRectF titleRect(0, miniature.bottom() + kMargin + kSpacing, width(), titleHeight());
  const QString title = QFontMetricsF(font).elidedText(m_preset.title(), Qt::ElideRight, width());
  painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, title);
}
