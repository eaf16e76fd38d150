#include "InspectorSegmented.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitButton.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kInset = 2;
constexpr qreal kMargin = 11;  // each side of a label when segments take their own widths

}  // namespace

class InspectorSegmented::Segment final : public KitButton {
public:
  Segment(InspectorSegmented &owner, Option option) : KitButton(&owner), m_owner(owner), m_option(std::move(option)) {
    setFocusPolicy(Qt::NoFocus);
    setAction([this] {
      if (m_owner.m_onTap) m_owner.m_onTap(m_option);
      m_owner.update();
    });
  }

  [[nodiscard]] const Option &option() const { return m_option; }
  [[nodiscard]] QString label() const { return m_owner.m_label ? m_owner.m_label(m_option) : m_option.toString(); }
  [[nodiscard]] bool selected() const { return m_owner.m_isSelected && m_owner.m_isSelected(m_option); }

protected:
  [[nodiscard]] bool hitButton(const QPoint &pos) const override {
    return Drawing::continuousRoundedRect(QRectF(rect()), segmentRadius(m_owner.m_height))
        .contains(QPointF(pos) + QPointF(0.5, 0.5));
  }
  void enterEvent(QEnterEvent *event) override {
    KitButton::enterEvent(event);
    m_owner.pointerEntered(m_option);
  }
  void leaveEvent(QEvent *event) override {
    KitButton::leaveEvent(event);
    m_owner.pointerLeft(m_option);
  }
  // The label only; the track draws the segment's background, so that the
  // selected pill's shadow can fall outside the segment.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QColor ink = (selected() ? Palette::label() : Palette::secondaryLabel()).resolve(this);
    if (m_owner.m_labelPainter) {
      painter.setRenderHint(QPainter::Antialiasing);
      m_owner.m_labelPainter(painter, m_option, QRectF(rect()), ink);
      return;
    }
    painter.setFont(Font::inspectorSegment());
    painter.setPen(ink);
    const QString text =
        QFontMetricsF(Font::inspectorSegment()).elidedText(label(), Qt::ElideRight, std::max(0, width() - 4));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text);
  }

private:
  InspectorSegmented &m_owner;
  Option m_option;
};

InspectorSegmented::InspectorSegmented(QList<Option> options, std::function<bool(const Option &)> isSelected,
                                       std::function<void(const Option &)> onTap,
                                       std::function<QString(const Option &)> label, qreal height, bool equalWidths,
                                       QWidget *parent)
    : QWidget(parent),
      m_isSelected(std::move(isSelected)),
      m_onTap(std::move(onTap)),
      m_label(std::move(label)),
      m_height(height),
      m_equalWidths(equalWidths) {
  AppearanceScope::repaintOnChange(this);
  setFixedHeight(int(std::ceil(height)));
  setSizePolicy(equalWidths ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  setOptions(std::move(options));
}

void InspectorSegmented::setLabelPainter(LabelPainter painter) {
  m_labelPainter = std::move(painter);
  for (QWidget *segment : segments()) segment->update();
}

InspectorSegmented::~InspectorSegmented() = default;

void InspectorSegmented::setSymbols(std::function<QString(const Option &)> symbol, qreal pointSize,
                                    QFont::Weight weight) {
  setLabelPainter([symbol = std::move(symbol), pointSize, weight](QPainter &painter, const Option &option,
                                                                    const QRectF &rect, const QColor &color) {
    SymbolImage::paint(painter, symbol(option), rect.center(), pointSize, color, weight);
  });
}

qreal InspectorSegmented::trackRadius(qreal height) { return std::min(height * 0.5, 9.0); }

qreal InspectorSegmented::segmentRadius(qreal height) { return std::max(trackRadius(height) - 2, 0.0); }

void InspectorSegmented::setOptions(QList<Option> options) {
  qDeleteAll(m_segments);
  m_segments.clear();
  m_options = std::move(options);
  for (const Option &option : m_options) {
    auto *segment = new Segment(*this, option);
    segment->setAccessibleName(segment->label());
    segment->show();
    m_segments.append(segment);
  }
  layoutSegments();
  updateGeometry();
  update();
}

QList<QWidget *> InspectorSegmented::segments() const { return {m_segments.begin(), m_segments.end()}; }

void InspectorSegmented::pointerEntered(const Option &option) {
  m_hovered = option;
  update();
}

void InspectorSegmented::pointerLeft(const Option &option) {
  // A late exit of the previous segment must not clear its neighbour's hover.
  if (m_hovered == option) m_hovered.reset();
  update();
}

QSize InspectorSegmented::sizeHint() const {
  const QFontMetricsF metrics(Font::inspectorSegment());
  qreal width = 2 * kInset;
  for (const Segment *segment : m_segments) width += metrics.horizontalAdvance(segment->label()) + 2 * kMargin;
  return QSize(int(std::ceil(width)), int(std::ceil(m_height)));
}

QSize InspectorSegmented::minimumSizeHint() const {
  if (!m_equalWidths) return sizeHint();
  return QSize(int(2 * kInset + m_segments.size() * 12), int(std::ceil(m_height)));
}

void InspectorSegmented::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutSegments();
}

void InspectorSegmented::layoutSegments() {
  const QRectF inner = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
  const QFontMetricsF metrics(Font::inspectorSegment());
  qreal x = inner.left();
  for (int i = 0; i < m_segments.size(); ++i) {
    const qreal width = m_equalWidths ? inner.width() / m_segments.size()
                                      : metrics.horizontalAdvance(m_segments[i]->label()) + 2 * kMargin;
    const qreal next = x + width;
    m_segments[i]->setGeometry(QRect(QPoint(int(std::round(x)), int(std::round(inner.top()))),
                                     QPoint(int(std::round(next)) - 1, int(std::round(inner.bottom())) - 1)));
    x = next;
  }
}

void InspectorSegmented::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Filled in bands, which the raster engine fills here rather than on the pool.
  paintbands::fillPath(painter, Drawing::continuousRoundedRect(QRectF(rect()), trackRadius(m_height)),
                       Palette::fill().resolve(this));
  const bool dark = AppearanceScope::isDark(this);
  for (const Segment *segment : m_segments) {
    const QPainterPath shape =
        Drawing::continuousRoundedRect(QRectF(segment->geometry()), segmentRadius(m_height));
    if (segment->selected()) {
      // Light: a white pill with a faint shadow; dark: a light wash without one.
      if (!dark) Drawing::shadow(painter, shape, QColor::fromRgbF(0, 0, 0, 0.12f), 1, QPointF(0, 0.5));
      paintbands::fillPath(painter, shape,
                           dark ? QColor::fromRgbF(246 / 255.f, 244 / 255.f, 239 / 255.f, 0.16f) : QColor(Qt::white));
    } else if (m_hovered == segment->option()) {
      paintbands::fillPath(painter, shape, Palette::hoverFill().withOpacity(0.6).resolve(dark));
    }
  }
}
