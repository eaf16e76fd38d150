#include "AlignmentPositionPicker.h"

#include "platform/EnumNames.h"
#include "ui/Drawing.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>

namespace {

constexpr double kAlignmentPadding = 4;
const SpringAnimation kAlignmentSpring{0.18, 0.85, 0};

}  // namespace

// One cell: its whole frame clicks; the marker is drawn from the grid's state.
class AlignmentPositionCell final : public QAbstractButton {
public:
  AlignmentPositionCell(AlignmentPositionPicker &owner, AnnotationBackgroundAlignment alignment)
      : QAbstractButton(&owner), m_owner(owner), m_alignment(alignment) {
    setFixedSize(int(owner.m_metrics.cellWidth), int(owner.m_metrics.cellHeight));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(backgroundTitle(alignment));
    setAccessibleName(AlignmentPositionPicker::tr("%1 alignment").arg(backgroundTitle(alignment)));
    connect(this, &QAbstractButton::clicked, this, [this] { m_owner.cellClicked(m_alignment); });
  }

protected:
  void enterEvent(QEnterEvent *event) override {
    m_owner.cellHovered(m_alignment, true);
    QAbstractButton::enterEvent(event);
  }
  void leaveEvent(QEvent *event) override {
    m_owner.cellHovered(m_alignment, false);
    QAbstractButton::leaveEvent(event);
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_owner.opacity());
    const double side = m_owner.markerSide(m_alignment);
    const QRectF marker(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.fillPath(Drawing::continuousRoundedRect(marker, std::min(3.0, side / 2)), m_owner.markerFill(m_alignment));
    const QString value = m_owner.effectiveSelection() == m_alignment ? AlignmentPositionPicker::tr("Selected") : QString();
    if (accessibleDescription() != value) setAccessibleDescription(value);
  }

private:
  AlignmentPositionPicker &m_owner;
  AnnotationBackgroundAlignment m_alignment;
};

AlignmentPositionPicker::AlignmentPositionPicker(std::function<AnnotationBackgroundAlignment()> alignment,
                                                 std::function<void(AnnotationBackgroundAlignment)> setAlignment,
                                                 std::function<void()> onEditorAction, Metrics metrics,
                                                 QWidget *parent)
    : QWidget(parent), m_alignment(std::move(alignment)), m_setAlignment(std::move(setAlignment)),
      m_onEditorAction(std::move(onEditorAction)), m_metrics(metrics) {
  setAccessibleName(tr("Image alignment"));
  auto *grid = new QGridLayout(this);
  const int padding = int(kAlignmentPadding);
  grid->setContentsMargins(padding, padding, padding, padding);
  grid->setHorizontalSpacing(int(metrics.spacing));
  grid->setVerticalSpacing(int(metrics.spacing));
  const auto cases = enumCases<AnnotationBackgroundAlignment>();
  for (int index = 0; index < 9; ++index) {
    auto *cell = new AlignmentPositionCell(*this, cases[std::size_t(index)]);
    grid->addWidget(cell, index / 3, index % 3);
    m_cells.append(cell);
    m_selection[std::size_t(index)] = new SpringAnimator(0, this);
    connect(m_selection[std::size_t(index)], &SpringAnimator::valueChanged, cell, qOverload<>(&QWidget::update));
  }
  setFixedSize(int(3 * metrics.cellWidth + 2 * metrics.spacing + 2 * kAlignmentPadding),
               int(3 * metrics.cellHeight + 2 * metrics.spacing + 2 * kAlignmentPadding));
  setAutoFillBackground(false);
  setUsable(true);
  settleMarkers(false);
}

AlignmentPositionPicker::~AlignmentPositionPicker() = default;

AnnotationBackgroundAlignment AlignmentPositionPicker::effectiveSelection() const {
  return m_usable ? m_alignment() : AnnotationBackgroundAlignment::center;
}

void AlignmentPositionPicker::setUsable(bool usable) {
  const bool turnedOff = m_usable && !usable;
  m_usable = usable;
  if (turnedOff) m_hovered.reset();
  for (QWidget *cell : m_cells) cell->setEnabled(usable);
  setToolTip(usable ? tr("Image alignment") : tr("Reset Camera to use alignment"));
  settleMarkers(false);
  update();
}

void AlignmentPositionPicker::setOuterOpacity(double opacity) {
  if (m_outerOpacity == opacity) return;
  m_outerOpacity = opacity;
  update();
  for (QWidget *cell : m_cells) cell->update();
}

void AlignmentPositionPicker::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity());
  painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 8), Palette::fill().resolve(this));
}

void AlignmentPositionPicker::refresh() { settleMarkers(m_isClicking); }

double AlignmentPositionPicker::markerSide(AnnotationBackgroundAlignment alignment) const {
  const auto index = static_cast<std::size_t>(alignment);
  return 4 + 4 * std::clamp(m_selection[index]->value(), 0.0, 1.5);
}

QColor AlignmentPositionPicker::markerFill(AnnotationBackgroundAlignment alignment) const {
  const QColor rest = (m_hovered == alignment ? Palette::secondaryLabel() : Palette::tertiaryLabel()).resolve(this);
  const auto index = static_cast<std::size_t>(alignment);
  return Drawing::blended(rest, Palette::accent().resolve(this), m_selection[index]->value());
}

void AlignmentPositionPicker::cellClicked(AnnotationBackgroundAlignment alignment) {
  if (!m_usable) return;
  if (m_onEditorAction) m_onEditorAction();
  // The host's refresh during the write moves the markers with the spring too.
  m_isClicking = true;
  m_setAlignment(alignment);
  m_isClicking = false;
  settleMarkers(true);
}

void AlignmentPositionPicker::cellHovered(AnnotationBackgroundAlignment alignment, bool entered) {
  if (!m_usable) {
    m_hovered.reset();
  } else if (entered) {
    m_hovered = alignment;
  } else if (m_hovered == alignment) {
    m_hovered.reset();
  }
  for (QWidget *cell : m_cells) cell->update();
}

void AlignmentPositionPicker::settleMarkers(bool animated) {
  const AnnotationBackgroundAlignment selected = effectiveSelection();
  const auto cases = enumCases<AnnotationBackgroundAlignment>();
  for (int index = 0; index < 9; ++index) {
    SpringAnimator *marker = m_selection[std::size_t(index)];
    const double target = cases[std::size_t(index)] == selected ? 1.0 : 0.0;
    if (marker->target() == target) continue;
    if (animated)
      marker->animateTo(target, kAlignmentSpring);
    else
      marker->jumpTo(target);
  }
  for (QWidget *cell : m_cells) cell->update();
}
