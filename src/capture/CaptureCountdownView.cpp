#include "CaptureCountdownView.h"

#include "capture/CaptureCountdownPresenter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

bool isDark(const QWidget *widget) { return widget->palette().color(QPalette::Window).lightness() < 128; }
QColor pick(const QWidget *widget, QRgb light, QRgb dark, double lightAlpha = 1, double darkAlpha = 1) {
  QColor color = QColor::fromRgb(isDark(widget) ? dark : light);
  color.setAlphaF(isDark(widget) ? darkAlpha : lightAlpha);
  return color;
}

constexpr QRectF kCard(32, 32, 140, 140);
constexpr double kDial = 84;
constexpr double kSpacing = 9;

}  // namespace

CaptureCountdownView::CaptureCountdownView(CaptureCountdownModel *model, std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_model(model), m_onCancel(std::move(onCancel)), m_animation(new QVariantAnimation(this)) {
  setFixedSize(204, 204);
  setToolTip(tr("Cancel countdown (Esc)"));
  setAccessibleName(tr("Capturing in %1").arg(model->remaining()));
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
  m_animation->setStartValue(m_ring);
  m_animation->setEndValue((value - 1) / total);
  m_animation->start();
  update();
}

QRectF CaptureCountdownView::hintRect() const {
  const double contentHeight = kDial + kSpacing + 18;
  const double top = kCard.center().y() - contentHeight / 2 + kDial + kSpacing;
  return QRectF(kCard.center().x() - 40, top, 80, 18);
}

void CaptureCountdownView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor label = pick(this, 0x12141C, 0xF6F4EF);

  QPainterPath card;
  card.addRoundedRect(kCard, 22, 22);
  painter.fillPath(card, pick(this, 0xFBFAF6, 0x1C1F2B, 0.92, 0.92));
  painter.setPen(QPen(pick(this, 0x12141C, 0xF6F4EF, 0.1, 0.1), 0.5));
  painter.drawPath(card);

  const double contentHeight = kDial + kSpacing + 18;
  const QRectF dial(kCard.center().x() - kDial / 2, kCard.center().y() - contentHeight / 2, kDial, kDial);
  const QRectF track = dial.adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(QPen(pick(this, 0x12141C, 0xF6F4EF, 0.1, 0.1), 3, Qt::SolidLine, Qt::FlatCap));
  painter.drawEllipse(track);
  painter.setPen(QPen(label, 3, Qt::SolidLine, Qt::RoundCap));
  // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
  painter.drawArc(track, 90 * 16, -int(std::lround(m_ring * 360 * 16)));

  QFont number = font();
  number.setPointSizeF(44 * 0.75);
  number.setPixelSize(44);
  number.setWeight(QFont::DemiBold);
  painter.setFont(number);
  painter.setPen(label);
  painter.drawText(dial, Qt::AlignCenter, QString::number(m_model->remaining()));

  const QRectF hint = hintRect();
  QFont small = font();
  small.setPixelSize(11);
  small.setWeight(QFont::Medium);
  painter.setFont(small);
  const QRectF cap(hint.left(), hint.top(), 26, 18);
  QPainterPath capPath;
  capPath.addRoundedRect(cap, 5, 5);
  painter.fillPath(capPath, pick(this, 0x12141C, 0xF6F4EF, 0.05, 0.07));
  painter.setPen(QPen(pick(this, 0x12141C, 0xF6F4EF, 0.08, 0.08), 0.5));
  painter.drawPath(capPath);
  QFont capFont = small;
  capFont.setPixelSize(10);
  capFont.setWeight(QFont::DemiBold);
  painter.setFont(capFont);
  painter.setPen(label);
  painter.drawText(cap, Qt::AlignCenter, QStringLiteral("esc"));
  painter.setFont(small);
  painter.setPen(pick(this, 0x4A4D5A, 0xA8ACBA));
  painter.drawText(QRectF(cap.right() + 5, hint.top(), hint.right() - cap.right(), 18), Qt::AlignVCenter | Qt::AlignLeft,
                   tr("to cancel"));
}

void CaptureCountdownView::mousePressEvent(QMouseEvent *event) {
  if (hintRect().contains(event->position()) && m_onCancel) m_onCancel();
}
