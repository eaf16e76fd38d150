#include "CaptureCountdownView.h"

#include "capture/widgets/CaptureCountdownPresenter.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/KeyCap.h"
#include "ui/KitLabel.h"
#include "ui/Motion.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr QRectF kCard(32, 32, 140, 140);
constexpr double kDial = 84;
constexpr double kSpacing = 9;
constexpr double kHintHeight = 22;

QRectF dialRect() {
  const double contentHeight = kDial + kSpacing + kHintHeight;
  return QRectF(kCard.center().x() - kDial / 2, kCard.center().y() - contentHeight / 2, kDial, kDial);
}

}  // namespace

CaptureCountdownView::CaptureCountdownView(CaptureCountdownModel *model, std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_model(model), m_onCancel(std::move(onCancel)), m_animation(new QVariantAnimation(this)) {
  setFixedSize(204, 204);
  setToolTip(tr("Cancel countdown (Esc)"));
  setAccessibleName(tr("Capturing in %1").arg(model->remaining()));

  // The hint: "esc" on a key cap, then "to cancel".
  auto *hint = new QWidget(this);
  auto *row = new QHBoxLayout(hint);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  row->addWidget(new KeyCap(QStringLiteral("esc"), true, hint));
  row->addWidget(new KitLabel(tr("to cancel"), Font::system(11, QFont::Medium), Palette::secondaryLabel(), hint));
  hint->adjustSize();
  const QRectF hintArea = hintRect();
  hint->move(int(std::lround(hintArea.center().x() - hint->width() / 2.0)),
             int(std::lround(hintArea.center().y() - hint->height() / 2.0)));
  hint->setAttribute(Qt::WA_TransparentForMouseEvents);

  m_animation->setDuration(1000);
  m_animation->setEasingCurve(QEasingCurve::Linear);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    m_ring = value.toDouble();
    update();
  });
  connect(model, &CaptureCountdownModel::remainingChanged, this, [this](int value) {
    setAccessibleName(tr("Capturing in %1").arg(value));
    drain(value);
  });
  drain(model->remaining());
}

void CaptureCountdownView::drain(int value) {
  const double total = m_model->total();
  m_animation->stop();
  m_ring = value / total;
  const double end = (value - 1) / total;
  if (Motion::reduced()) {
    m_ring = end;
  } else {
    m_animation->setStartValue(m_ring);
    m_animation->setEndValue(end);
    m_animation->start();
  }
  update();
}

QRectF CaptureCountdownView::hintRect() const {
  const QRectF dial = dialRect();
  return QRectF(kCard.left() + 10, dial.bottom() + kSpacing, kCard.width() - 20, kHintHeight);
}

void CaptureCountdownView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  QPainterPath card;
  card.addRoundedRect(kCard, 22, 22);
  GlassSurface::maskToShape(this, card);
}

void CaptureCountdownView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  QPainterPath card;
  card.addRoundedRect(kCard, 22, 22);
  GlassSurface::paintBackground(painter, card, GlimmoraGlass{}, this);
  QColor edge = Color::ink().resolve(this);
  edge.setAlphaF(edge.alphaF() * 0.1);
  painter.strokePath(card, QPen(edge, 0.5));

  const QRectF dial = dialRect();
  const QRectF track = dial.adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(QPen(Palette::hairline().resolve(this), 3, Qt::SolidLine, Qt::FlatCap));
  painter.drawEllipse(track);
  painter.setPen(QPen(Palette::label().resolve(this), 3, Qt::SolidLine, Qt::RoundCap));
  // From the top, clockwise; Qt counts in 1/16 degree, counter-clockwise from three o'clock.
  painter.drawArc(track, 90 * 16, -int(std::lround(m_ring * 360 * 16)));

  painter.setFont(Font::system(44, QFont::DemiBold));
  painter.drawText(dial, Qt::AlignCenter, QString::number(m_model->remaining()));
  GlassSurface::paintOutline(painter, card, this);
}

void CaptureCountdownView::mousePressEvent(QMouseEvent *event) {
  if (hintRect().contains(event->position()) && m_onCancel) m_onCancel();
}
