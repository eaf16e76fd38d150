#include "StudioTextEffectTile.h"

#include "studio/motion/RecordingTextOverlayRenderer.h"
#include "ui/AppearanceScope.h"
#include "ui/DynamicColor.h"
#include "ui/Font.h"
#include "ui/InspectorTile.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The side a tile does not preview.
RecordingTextAnimation neutralAnimation() {
  RecordingTextAnimation neutral;
  neutral.effect = RecordingTextAnimation::Effect::none;
  neutral.duration = 0.5;
  neutral.unit = RecordingTextAnimation::Unit::all;
  neutral.order = RecordingTextAnimation::Order::forward;
  neutral.delay = 0.05;
  neutral.ease = RecordingTextAnimation::Ease::spring;
  return neutral;
}

double previewStagger(const RecordingTextAnimation &animation) {
  const double delay = std::isfinite(animation.delay) ? animation.delay : 0;
  return animation.unit == RecordingTextAnimation::Unit::all ? delay : std::min(delay, 0.12);
}

// The tile's effect, not the stored one, decides whether the animation takes time.
double previewSpan(const RecordingTextAnimation &animation, RecordingTextAnimation::Effect effect) {
  const double duration = effect == RecordingTextAnimation::Effect::none || !std::isfinite(animation.duration)
                              ? 0
                              : animation.duration;
  return 3 * previewStagger(animation) + duration;
}

}  // namespace

StudioTextEffectTile::StudioTextEffectTile(const RecordingTextOverlay &text, bool isExit, Effect effect, bool isSelected,
                                           std::function<void()> onPick, QWidget *parent)
    : QWidget(parent), m_text(text), m_isExit(isExit), m_effect(effect) {
  setObjectName(QStringLiteral("StudioTextEffectTile.") + QLatin1String(EnumNames<Effect>::names[std::size_t(effect)]));
  const QString title = RecordingTextAnimation::title(effect);
  m_tile = new InspectorTile(
      title, 1.6, isSelected, std::move(onPick),
      [this](QPainter &painter, const QRectF &picture) {
        const bool dark = AppearanceScope::isDark(this);
        painter.fillRect(picture, Color::primary().withOpacity(0.05).resolve(dark));
        const double elapsed = m_isHovering ? double(m_hoverStart.elapsed()) / 1000 : 0;
        const Preview shown = preview(m_text, m_isExit, m_effect, m_isHovering, elapsed, dark);
        painter.translate(picture.topLeft());
        RecordingTextOverlayRenderer::draw(painter, shown.overlay, shown.local, 100, picture.size(), 1, false);
      },
      8);
  m_tile->installEventFilter(this);
  m_title = new KitLabel(title, Font::system(10), isSelected ? Palette::label() : Palette::secondaryLabel());
  m_title->setAlignment(Qt::AlignCenter);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(m_tile);
  layout->addWidget(m_title);
  // Frames only while hovered: a grid of tiles costs one still render each.
  m_frames.setInterval(16);
  connect(&m_frames, &QTimer::timeout, m_tile, qOverload<>(&QWidget::update));
}

void StudioTextEffectTile::setState(const RecordingTextOverlay &text, bool isExit, bool isSelected) {
  m_text = text;
  m_isExit = isExit;
  m_tile->setSelected(isSelected);
  m_title->setColor(isSelected ? Palette::label() : Palette::secondaryLabel());
  m_tile->update();
}

bool StudioTextEffectTile::isSelected() const { return m_tile->isSelected(); }

bool StudioTextEffectTile::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_tile && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    m_isHovering = event->type() == QEvent::Enter;
    if (m_isHovering) {
      // Each hover starts the loop from its beginning.
      m_hoverStart.start();
      m_frames.start();
    } else {
      m_frames.stop();
    }
    m_tile->update();
  }
  return QWidget::eventFilter(watched, event);
}

double StudioTextEffectTile::loopLength(const RecordingTextOverlay &text, bool isExit, Effect effect) {
  return previewSpan(isExit ? text.animationOut : text.animationIn, effect) + 1.2;
}

StudioTextEffectTile::Preview StudioTextEffectTile::preview(const RecordingTextOverlay &text, bool isExit, Effect effect,
                                                            bool isHovering, double elapsed, bool isDark) {
  const RecordingTextAnimation current = isExit ? text.animationOut : text.animationIn;
  const double stagger = previewStagger(current);
  Preview result;
  RecordingTextOverlay &overlay = result.overlay;
  overlay = text;
  overlay.text = QCoreApplication::translate("StudioTextEffectTile", "Text");
  overlay.center = QPointF(0.5, 0.5);
  overlay.fontSize = 0.3;
  overlay.hasBackground = false;
  overlay.color = isDark ? RecordingOverlayColor{1, 1, 1, 1} : RecordingOverlayColor{0.1, 0.1, 0.11, 1};
  RecordingTextAnimation shown;
  shown.effect = effect;
  shown.order = current.order;
  shown.delay = stagger;
  if (isHovering) {
    const double span = previewSpan(current, effect);
    const double u = std::fmod(std::max(0.0, elapsed), span + 1.2);
    shown.duration = current.duration;
    shown.unit = current.unit;
    shown.ease = current.ease;
    result.local = isExit ? u + 100 - span - 0.6 : u;
  } else {
    shown.duration = 1.0;
    shown.unit = RecordingTextAnimation::Unit::all;
    shown.ease = RecordingTextAnimation::Ease::linear;
    const bool appears = effect == Effect::none;
    result.local = isExit ? (appears ? 99 : 99.4) : (appears ? 0 : 0.4);
  }
  overlay.animationIn = isExit ? neutralAnimation() : shown;
  overlay.animationOut = isExit ? shown : neutralAnimation();
  return result;
}
