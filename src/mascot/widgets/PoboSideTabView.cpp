#include "PoboSideTabView.h"

#include "mascot/PoboSprites.h"
#include "mascot/PoboClock.h"
#include "mascot/PoboColors.h"
#include "mascot/PoboObservation.h"
#include "mascot/PoboShapes.h"
#include "mascot/PoboSideTabModel.h"
#include "mascot/widgets/PoboCommands.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"
#include "mascot/widgets/PoboPanelView.h"
#include "mascot/widgets/PoboSurface.h"
#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/Motion.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

QString tabText(const char *text) { return QCoreApplication::translate("PoboSideTab", text); }

const QFont &hoverFont() {
  static const QFont font = Font::system(13, QFont::DemiBold);
  return font;
}

}  // namespace

PoboTabRest::PoboTabRest(PoboSideTabModel &model, const PoboEnvironment &world, QWidget *parent)
    : QAbstractButton(parent), m_model(model), m_world(world) {
  setAccessibleName(tabText("Glimmora: open the panel"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setAcceptDrops(true);
  setFixedSize(int(SideTabLayout::kRestWidth), int(SideTabLayout::kRestHeight));
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (m_model.onOpenPhase) m_model.onOpenPhase();
  });
  m_world.recording.watchRecording(*new PoboObservation([this] { update(); }, this));
}

QPainterPath PoboTabRest::pillShape() const {
  const QRectF pill(width() - 11, (height() - 46) / 2.0, 11, 46);
  return PoboShapes::unevenRoundedRect(pill, 5.5, 0, 0, 5.5);
}

void PoboTabRest::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  const bool recording = m_world.recording.recordingOn();
  const QPainterPath pill = pillShape();
  QColor shadow = PoboColors::ink().resolve(dark);
  shadow.setAlphaF(0.25f);
  PoboSurface::paintShadow(painter, pill, 3, QPointF(-1, 0), shadow);
  painter.fillPath(pill, (recording ? PoboColors::red() : PoboColors::readyGreen()).resolve(dark));
}

void PoboTabRest::dragEnterEvent(QDragEnterEvent *event) {
  // The drop itself is left to the panel's drop zone.
  if (event->mimeData()->hasUrls() && m_model.onOpenPhase) m_model.onOpenPhase();
  event->ignore();
}

PoboTabHover::PoboTabHover(PoboSideTabModel &model, PoboSprites &sprites, QWidget *parent)
    : QWidget(parent), m_model(model), m_sprites(sprites) {
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(tabText("Open Glimmora"));
  AppearanceScope::repaintOnChange(this);
}

QRectF PoboTabHover::pictureRect() const { return QRectF(width() - 104, (height() - 120) / 2.0, 104, 120); }

QRectF PoboTabHover::capsuleRect() const {
  const double textWidth = std::ceil(QFontMetricsF(hoverFont()).horizontalAdvance(tabText("Open Glimmora")));
  const double capsuleWidth = textWidth + 28;
  return QRectF(pictureRect().left() - 8 - capsuleWidth, (height() - 32) / 2.0, capsuleWidth, 32);
}

void PoboTabHover::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool dark = AppearanceScope::isDark(this);
  const QRectF capsule = capsuleRect();
  QPainterPath shape;
  shape.addRoundedRect(capsule, 16, 16);
  PoboSurface::paintBelow(painter, shape, 10, this);
  painter.setFont(hoverFont());
  painter.setPen(Palette::label().resolve(dark));
  painter.drawText(capsule, Qt::AlignCenter, tabText("Open Glimmora"));
  PoboSurface::paintOutline(painter, shape, this);
  const QImage picture = m_sprites.image(QStringLiteral("acenando"), PoboDot::green, true);
  if (!picture.isNull()) {
    const QRectF frame = pictureRect();
    painter.save();
    painter.setClipRect(frame);
    painter.drawImage(QRectF(frame.left() + 4, frame.top() + 2, 140, 116), picture);
    painter.restore();
  }
}

void PoboTabHover::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF at = event->position();
  if ((capsuleRect().contains(at) || pictureRect().contains(at)) && m_model.onOpenPhase) m_model.onOpenPhase();
}

PoboSideTabView::PoboSideTabView(PoboSideTabModel &model, const PoboEnvironment &world, PoboSprites &sprites, QWidget *parent)
    : QWidget(parent), m_model(model), m_world(world), m_sprites(sprites), m_rest(new PoboTabRest(model, world, this)),
      m_hover(new PoboTabHover(model, sprites, this)),
      m_slideTimer(new QTimer(this)) {
  m_slideTimer->setInterval(16);
  connect(m_slideTimer, &QTimer::timeout, this, [this] {
    layoutContent();
    if (m_slideDistance == 0) m_slideTimer->stop();
  });
  m_hover->hide();
}

void PoboSideTabView::showPhase(bool animate) {
  const PoboSideTabPhase phase = m_model.phase();
  if (phase == PoboSideTabPhase::open && !m_panel) {
    // A new panel, with an unfocused search field, on every opening.
    m_panel = new PoboPanelView(m_model, m_world, m_sprites, this);
  } else if (phase != PoboSideTabPhase::open && m_panel) {
    m_panel->hide();
    m_panel->deleteLater();
    m_panel = nullptr;
  }
  m_rest->setVisible(phase == PoboSideTabPhase::rest);
  m_hover->setVisible(phase == PoboSideTabPhase::hover);
  if (m_panel) m_panel->setVisible(true);
  m_slideDistance = 0;
  if (animate && phase != m_shown && phase != PoboSideTabPhase::rest && !m_world.desktop.reducedMotion()) {
    m_slideStart = PoboClock::uptime();
    m_slideDistance = phase == PoboSideTabPhase::open ? 360 : 120;
    m_slideTimer->start();
  }
  m_shown = phase;
  layoutContent();
}

void PoboSideTabView::resizeEvent(QResizeEvent *) { layoutContent(); }

void PoboSideTabView::layoutContent() {
  double offset = 0;
  if (m_slideDistance > 0) {
    // The tab's spring: response 0.24 s, critically damped.
    static const SpringCurve spring(SpringAnimation{0.24, 1.0, 0});
    const double elapsed = PoboClock::uptime() - m_slideStart;
    if (elapsed >= spring.settlingTime()) {
      m_slideDistance = 0;
    } else {
      offset = m_slideDistance * (1 - spring.value(elapsed));
    }
  }
  const int shift = int(std::lround(offset));
  m_rest->move(width() - m_rest->width(), (height() - m_rest->height()) / 2);
  m_hover->setGeometry(shift, 0, width(), height());
  if (m_panel) m_panel->setGeometry(shift, 0, width(), height());
  if (onLayout) onLayout();
}

