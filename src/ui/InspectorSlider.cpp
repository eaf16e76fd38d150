#include "InspectorSlider.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SpringAnimator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kRailHeight = 4;
constexpr qreal kSnapPoints = 4;

bool isFinite(double x) { return std::isfinite(x); }

}  // namespace

class InspectorSlider::Track final : public QWidget {
public:
  explicit Track(InspectorSlider &owner) : QWidget(&owner), m_owner(owner) {
    setFixedHeight(int(kTrackHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    AppearanceScope::repaintOnChange(this);
  }

  // The knob's travel: the track less one knob, never under 1.
  [[nodiscard]] qreal usableWidth() const { return std::max<qreal>(1, width() - kKnobDiameter); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = usableWidth();
    const qreal t = m_owner.fraction();
    const qreal midY = height() / 2.0;
    const QRectF rail(0, midY - kRailHeight / 2, width(), kRailHeight);
    painter.fillPath(Drawing::capsule(rail), Palette::strongHairline().resolve(this));
    const QRectF filled(0, rail.top(), kKnobDiameter / 2 + t * w, kRailHeight);
    painter.fillPath(Drawing::capsule(filled), Palette::accent().resolve(this));

    const qreal scale = m_owner.m_knobScale->value();
    const QPointF centre(kKnobDiameter / 2 + t * w, midY);
    const qreal d = kKnobDiameter * scale;
    const QRectF knob(centre.x() - d / 2, centre.y() - d / 2, d, d);
    Drawing::shadow(painter, Drawing::circle(knob), QColor::fromRgbF(0, 0, 0, 0.25f), 1.5, QPointF(0, 1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::accent().resolve(this));
    painter.drawEllipse(knob);
  }

  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_owner.dragTo(event->position().x());
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (event->buttons() & Qt::LeftButton) m_owner.dragTo(event->position().x());
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton) m_owner.setDragging(false);
  }
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Left) return m_owner.step(-1);
    if (event->key() == Qt::Key_Right) return m_owner.step(+1);
    QWidget::keyPressEvent(event);
  }

private:
  InspectorSlider &m_owner;
};

InspectorSlider::InspectorSlider(QString title, double value, double lower, double upper, InspectorValueFormat format,
                                 QWidget *parent)
    : QWidget(parent),
      m_title(std::move(title)),
      m_value(value),
      m_lower(lower),
      m_upper(upper),
      m_format(std::move(format)),
      m_caption(new KitLabel(m_title, Font::inspectorLabel(), Palette::secondaryLabel(), this)),
      m_field(new QLineEdit(this)),
      m_track(new Track(*this)),
      m_knobScale(new SpringAnimator(1.0, this)) {
  m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  m_caption->setMinimumWidth(0);

  m_field->setFrame(false);
  m_field->setFont(Font::inspectorNumeric());
  m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_field->setFixedWidth(52);
  m_field->setTextMargins(0, 0, 0, 0);
  setPlainToolTip(m_field, tr("Enter an exact value for %1").arg(m_title));
  m_field->setAccessibleName(m_title + QStringLiteral(" value"));
  m_field->installEventFilter(this);
  connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_draftText = text; });

  m_track->setAccessibleName(m_title);
  m_track->setAccessibleDescription(tr("Drag horizontally to adjust, or edit the value field"));
  connect(m_knobScale, &SpringAnimator::valueChanged, m_track, qOverload<>(&QWidget::update));
  AppearanceScope::repaintOnChange(this);

  auto *top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(6);
  top->addWidget(m_caption, 1);
  top->addWidget(m_field);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addLayout(top);
  column->addWidget(m_track);
  syncDraftText();
}

InspectorSlider::~InspectorSlider() = default;

QWidget *InspectorSlider::track() const { return m_track; }

double InspectorSlider::fraction() const {
  const double span = m_upper - m_lower;
  if (!isFinite(span) || !(span > 0)) return 0.0;
  return std::clamp((m_value - m_lower) / span, 0.0, 1.0);
}

void InspectorSlider::setValue(double value) {
  m_value = value;
  syncDraftText();
  m_track->update();
}

void InspectorSlider::setRange(double lower, double upper) {
  m_lower = lower;
  m_upper = upper;
  m_track->update();
}

void InspectorSlider::setFormat(const InspectorValueFormat &format) {
  m_format = format;
  syncDraftText();
}

void InspectorSlider::propose(double candidate) {
  if (!isFinite(candidate) || !isEnabled() || !isFinite(m_lower) || !isFinite(m_upper)) return;
  const double limited = std::min(std::max(m_lower, candidate), m_upper);
  if (limited == m_value) return;
  m_value = limited;
  m_track->update();
  syncDraftText();
  Q_EMIT valueEdited(m_value);
}

void InspectorSlider::step(int direction) {
  if (!isFinite(m_format.step)) return;
  propose(m_value + direction * m_format.step);
}

void InspectorSlider::syncDraftText() {
  if (m_field->hasFocus()) {
    beginValueEditing();
    return;
  }
  m_draftText = displayText();
  m_field->setText(m_draftText);
  m_field->setCursorPosition(0);
}

void InspectorSlider::beginValueEditing() {
  m_editingBaselineText = m_format.editingText(m_value);
  m_draftText = m_editingBaselineText;
  m_field->setText(m_draftText);
  m_field->selectAll();
}

void InspectorSlider::commitDraftText() {
  if (m_draftText != m_editingBaselineText) {
    if (const auto parsed = m_format.parse(m_draftText)) {
      propose(*parsed);
      m_editingBaselineText = m_format.editingText(m_value);
    }
  }
  syncDraftText();
}

void InspectorSlider::dragTo(qreal x) {
  if (!isEnabled()) return;
  if (m_field->hasFocus()) commitDraftText();
  m_track->setFocus(Qt::MouseFocusReason);
  setDragging(true);
  const qreal w = m_track->usableWidth();
  const double t = std::clamp((x - kKnobDiameter / 2) / w, 0.0, 1.0);
  const double span = m_upper - m_lower;
  double candidate = m_lower + t * span;
  // Around zero the knob snaps to it within 4 points.
  if (m_lower < 0 && m_upper > 0 && std::abs(candidate) <= span / w * kSnapPoints) candidate = 0;
  propose(candidate);
}

void InspectorSlider::setDragging(bool dragging) {
  if (m_isDragging == dragging) return;
  m_isDragging = dragging;
  m_knobScale->animateTo(dragging ? 1.12 : 1.0, Animation::morphQuick());
}

bool InspectorSlider::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_field) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::FocusIn:
    beginValueEditing();
    // A click that gave the focus places the caret afterwards; select again once it has.
    QTimer::singleShot(0, m_field, [this] {
      if (m_field->hasFocus()) m_field->selectAll();
    });
    break;
  case QEvent::FocusOut:
    commitDraftText();
    break;
  case QEvent::KeyPress: {
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      commitDraftText();
      step(key->key() == Qt::Key_Up ? +1 : -1);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      commitDraftText();
      m_field->clearFocus();
      return true;
    case Qt::Key_Escape:
      m_draftText = m_editingBaselineText;
      m_field->clearFocus();
      return true;
    default:
      break;
    }
    break;
  }
  case QEvent::Paint: {
    // The field's ink follows the appearance.
    QPalette palette = m_field->palette();
    const QColor ink = Palette::tertiaryLabel().resolve(m_field);
    if (palette.color(QPalette::Text) != ink || palette.color(QPalette::Base) != Qt::transparent) {
      palette.setColor(QPalette::Text, ink);
      palette.setColor(QPalette::Base, Qt::transparent);
      m_field->setPalette(palette);
    }
    break;
  }
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void InspectorSlider::hideEvent(QHideEvent *event) {
  if (m_field->hasFocus()) commitDraftText();
  QWidget::hideEvent(event);
}
