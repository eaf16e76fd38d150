#include "GlassActionCapsule.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kSpacing = 6;
const QString kFlashSymbol = QStringLiteral("checkmark.circle.fill");

QFont labelFont() { return Font::system(13, QFont::DemiBold); }

}  // namespace

const SpringAnimation &GlassActionCapsule::progressSpring() {
  static const SpringAnimation spring{0.35, 1.0, 0.0};
  return spring;
}

GlassActionCapsule::GlassActionCapsule(QString title, QString systemImage, std::optional<double> progress,
                                       std::optional<QString> stage, std::optional<QString> flash, bool isProminent,
                                       bool isCollapsed, qreal height, std::function<void()> action, QWidget *parent)
    : KitButton(parent),
      m_title(std::move(title)),
      m_systemImage(std::move(systemImage)),
      m_progress(progress),
      m_stage(std::move(stage)),
      m_flash(std::move(flash)),
      m_isProminent(isProminent),
      m_isCollapsed(isCollapsed),
      m_height(height),
      m_fillWidth(new SpringAnimator(fillFraction(), this)),
      m_fillOpacity(new SpringAnimator(progress ? 1.0 : 0.0, this)),
      m_labelSwap(new SpringAnimator(1.0, this)) {
  setAction(std::move(action));
  setFixedHeight(int(std::ceil(height)));
  for (SpringAnimator *animator : {m_fillWidth, m_fillOpacity, m_labelSwap})
    connect(animator, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  m_shownLabel = currentLabel();
  refresh();
}

GlassActionCapsule::~GlassActionCapsule() = default;

void GlassActionCapsule::setTitle(const QString &title) {
  m_title = title;
  refresh();
}

void GlassActionCapsule::setSystemImage(const QString &name) {
  m_systemImage = name;
  refresh();
}

void GlassActionCapsule::setProgress(std::optional<double> progress) {
  const bool wasRunning = m_progress.has_value();
  m_progress = progress;
  const double target = fillFraction();
  // The fill fades in and out; while it shows, its width glides with the spring.
  if (progress && !wasRunning) m_fillWidth->jumpTo(target);
  else if (progress) m_fillWidth->animateTo(target, progressSpring());
  m_fillOpacity->animateTo(progress ? 1.0 : 0.0, progressSpring());
  refresh(true);
}

void GlassActionCapsule::setStage(std::optional<QString> stage) {
  m_stage = std::move(stage);
  refresh();
}

void GlassActionCapsule::setFlash(std::optional<QString> flash) {
  m_flash = std::move(flash);
  refresh();
}

void GlassActionCapsule::setProminent(bool prominent) {
  m_isProminent = prominent;
  refresh();
}

void GlassActionCapsule::setCollapsed(bool collapsed) {
  m_isCollapsed = collapsed;
  refresh();
}

GlassActionCapsule::Look GlassActionCapsule::look() const {
  if (m_isCollapsed) return Look::collapsed;
  if (m_flash && !m_progress) return Look::flash;
  if (!m_progress) return Look::rest;
  return Look::running;
}

QString GlassActionCapsule::percentText() const {
  const QLocale locale;
  return locale.toString(m_progress.value_or(0.0) * 100.0, 'f', 0) + locale.percent();
}

QString GlassActionCapsule::runningTitle() const {
  if (isHovering()) return tr("Cancel");
  if (m_stage) return *m_stage + QLatin1Char(' ') + percentText();
  return percentText();
}

QString GlassActionCapsule::helpText() const {
  if (!m_progress) return m_title;
  return tr("Cancel %1").arg(m_title);
}

QColor GlassActionCapsule::baseInk() const {
  const bool dark = isDark();
  if (!isEnabled()) {
    return m_isProminent ? Palette::onAccent().withOpacity(0.5).resolve(dark) : Palette::disabledLabel().resolve(dark);
  }
  if (!m_progress && m_flash) return Qt::white;
  if (!m_progress && m_isProminent) return Palette::onAccent().resolve(dark);
  return Palette::label().resolve(dark);
}

GlimmoraGlass GlassActionCapsule::glass() const {
  GlimmoraGlass glass;
  glass.isInteractive = isEnabled();
  if (m_progress) return glass;
  if (m_flash && isEnabled()) glass.tint = Palette::success();
  else if (m_isProminent) glass.tint = Palette::accent().withOpacity(isEnabled() ? 1.0 : 0.45);
  return glass;
}

double GlassActionCapsule::fillFraction() const {
  if (!m_progress || !(*m_progress > 0)) return 0.0;
  return std::min(*m_progress, 1.0);
}

GlassActionCapsule::Label GlassActionCapsule::currentLabel() const {
  switch (look()) {
  case Look::collapsed: return {Look::collapsed, m_systemImage, {}};
  case Look::flash: return {Look::flash, kFlashSymbol, *m_flash};
  case Look::rest: return {Look::rest, m_systemImage, m_title};
  case Look::running: break;
  }
  return {Look::running, {}, runningTitle()};
}

void GlassActionCapsule::refresh(bool animateLook) {
  setPlainToolTip(this, helpText());
  setAccessibleName(helpText());
  setAccessibleDescription(m_progress ? percentText() : QString());
  if (m_isCollapsed) {
    setFixedWidth(int(std::ceil(m_height)));
  } else {
    setMinimumWidth(int(std::ceil(m_height)));
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  const Label next = currentLabel();
  if (animateLook && next.look != m_shownLabel.look) {
    // The old label fades as the new one comes in.
    m_leavingLabel = m_shownLabel;
    m_labelSwap->jumpTo(0.0);
    m_labelSwap->animateTo(1.0, progressSpring());
  }
  m_shownLabel = next;
  updateGeometry();
  update();
}

QSize GlassActionCapsule::sizeHint() const {
  if (m_isCollapsed) return QSize(int(std::ceil(m_height)), int(std::ceil(m_height)));
  const QFontMetricsF metrics(labelFont());
  const qreal text = std::max(metrics.horizontalAdvance(m_title), metrics.horizontalAdvance(runningTitle()));
  const qreal width = text + SymbolImage::boxSide(12) + kSpacing + m_height;
  return QSize(int(std::ceil(std::max(width, m_height))), int(std::ceil(m_height)));
}

QSize GlassActionCapsule::minimumSizeHint() const { return QSize(int(std::ceil(m_height)), int(std::ceil(m_height))); }

bool GlassActionCapsule::hitButton(const QPoint &pos) const {
  return Drawing::capsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void GlassActionCapsule::enterEvent(QEnterEvent *event) {
  KitButton::enterEvent(event);
  m_shownLabel = currentLabel();
}

void GlassActionCapsule::leaveEvent(QEvent *event) {
  KitButton::leaveEvent(event);
  m_shownLabel = currentLabel();
}

void GlassActionCapsule::paintLabel(QPainter &painter, const Label &label, const QRectF &bounds,
                                    const QColor &ink) const {
  const QPointF centre = bounds.center();
  if (label.look == Look::collapsed) {
    SymbolImage::paint(painter, label.symbol, centre, 13, ink, QFont::DemiBold);
    return;
  }
  const qreal symbolSize = label.look == Look::flash ? 13 : 12;
  SymbolImage::paintRow(painter, bounds, label.symbol, symbolSize, QFont::DemiBold, label.text, labelFont(), ink,
                        kSpacing);
}

void GlassActionCapsule::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  const QPainterPath shape = Drawing::capsule(bounds);
  GlassSurface::paintBackground(painter, shape, glass(), this);

  painter.save();
  painter.setClipPath(shape);
  const double fillOpacity = std::clamp(m_fillOpacity->value(), 0.0, 1.0);
  const QRectF fillRect(bounds.left(), bounds.top(), bounds.width() * std::clamp(m_fillWidth->value(), 0.0, 1.0),
                        bounds.height());
  if (fillOpacity > 0 && fillRect.width() > 0) {
    painter.setOpacity(fillOpacity);
    painter.fillRect(fillRect, Palette::accent().resolve(this));
    painter.setOpacity(1.0);
  }

  const Label label = currentLabel();
  const double swap = std::clamp(m_labelSwap->value(), 0.0, 1.0);
  const auto drawLabels = [&](const QColor &ink) {
    if (m_leavingLabel && swap < 1.0) {
      painter.setOpacity(1.0 - swap);
      paintLabel(painter, *m_leavingLabel, bounds, ink);
    }
    painter.setOpacity(swap);
    if (label.look == Look::collapsed && swap < 1.0) {
      // The collapsed symbol grows in from 70 %.
      const qreal scale = 0.7 + 0.3 * swap;
      painter.save();
      painter.translate(bounds.center());
      painter.scale(scale, scale);
      painter.translate(-bounds.center());
      paintLabel(painter, label, bounds, ink);
      painter.restore();
    } else {
      paintLabel(painter, label, bounds, ink);
    }
    painter.setOpacity(1.0);
  };
  drawLabels(baseInk());
  if (m_progress && fillRect.width() > 0) {
    painter.setClipRect(fillRect, Qt::IntersectClip);
    drawLabels(Palette::onAccent().resolve(this));
  }
  painter.restore();
  GlassSurface::paintOutline(painter, shape, this);
}
