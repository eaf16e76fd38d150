#include "AnnotationSwatchStrip.h"

#include "platform/AppWindowSharing.h"
#include "ui/Palette.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QConicalGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>

using Engine::AnnotationSwatch;
using Engine::DashStyle;

namespace {

// One circle of the strip: the disc in the middle of a square 2 points
// larger on every side, where the selection ring goes; the whole square
// (a circle) takes the click.
class AnnotationStripCircle final : public QAbstractButton {
public:
  AnnotationStripCircle(std::function<std::optional<QColor>()> fill, std::function<bool()> isSelected,
                        const QString &help, QWidget *parent)
      : QAbstractButton(parent), m_fill(std::move(fill)), m_isSelected(std::move(isSelected)) {
    const int side = AnnotationSwatchStrip::kDiscSide + 4;
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(help);
    setAccessibleName(help);
  }

protected:
  [[nodiscard]] bool hitButton(const QPoint &pos) const override {
    const QPointF centre = QRectF(rect()).center();
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return std::hypot(offset.x(), offset.y()) <= width() / 2.0;
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (const auto colour = m_fill()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(*colour);
    } else {
      // The colour wheel, clockwise from the right like the system's.
      QConicalGradient wheel(disc.center(), 0);
      const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(128, 0, 128), Qt::red};
      for (int i = 0; i < 7; ++i) wheel.setColorAt(1.0 - i / 6.0, stops[i]);
      painter.setPen(Qt::NoPen);
      painter.setBrush(wheel);
    }
    painter.drawEllipse(disc);
    QColor hairline = Palette::label().resolve(this);
    hairline.setAlphaF(0.2f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(hairline, 0.5));
    painter.drawEllipse(disc.adjusted(0.25, 0.25, -0.25, -0.25));
    const bool selected = m_isSelected();
    if (selected) {
      painter.setPen(QPen(Palette::accent().resolve(this), 2));
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const QString state = selected ? AnnotationSwatchStrip::tr("Selected") : QString();
    if (accessibleDescription() != state) setAccessibleDescription(state);
  }

private:
  std::function<std::optional<QColor>()> m_fill;
  std::function<bool()> m_isSelected;
};

}  // namespace

AnnotationColorPanelBridge::AnnotationColorPanelBridge(QObject *parent) : QObject(parent) {}

// The chooser has no parent window: it outlives the window that presented it.
AnnotationColorPanelBridge::~AnnotationColorPanelBridge() { delete m_panel.data(); }

void AnnotationColorPanelBridge::present(const QColor &current, std::function<void(const QColor &)> onChange) {
  if (!m_panel) {
    m_panel = new QColorDialog;
    m_panel->setWindowTitle(tr("Colors"));
    m_panel->setOption(QColorDialog::NoButtons, true);
    AppWindowSharing::markOwnWindow(m_panel);
    connect(m_panel, &QColorDialog::currentColorChanged, this, &AnnotationColorPanelBridge::colorDidChange);
  }
  m_panel->setOption(QColorDialog::ShowAlphaChannel, false);
  {
    // Starting the chooser on a colour is no pick for anyone.
    const QSignalBlocker quiet(m_panel);
    m_panel->setCurrentColor(current);
  }
  m_onChange = std::move(onChange);
  m_panel->show();
  m_panel->raise();
  m_panel->activateWindow();
}

void AnnotationColorPanelBridge::colorDidChange(const QColor &colour) {
  if (m_onChange && colour.isValid()) m_onChange(colour);
}

bool AnnotationSwatchStrip::isCustom(const AnnotationSwatch &swatch) {
  return !Engine::Swatches::palette().contains(swatch) && !Engine::Swatches::allCases().contains(swatch);
}

AnnotationSwatchStrip::AnnotationSwatchStrip(AnnotationColorPanelBridge &colorPanel,
                                             std::function<AnnotationSwatch()> selected,
                                             std::function<void(const AnnotationSwatch &)> onSelect, QWidget *parent)
    : QWidget(parent), m_selected(std::move(selected)), m_onSelect(std::move(onSelect)) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // The rings overhang the discs by 2 on each side: 6 points between discs.
  row->setSpacing(kSpacing - 4);
  row->addStretch(1);
  for (const AnnotationSwatch &swatch : Engine::Swatches::palette()) {
    auto *button = new AnnotationStripCircle([swatch]() -> std::optional<QColor> { return swatch.color(); },
                                             [this, swatch] { return m_selected() == swatch; },
                                             swatch.displayTitle(), this);
    connect(button, &QAbstractButton::clicked, this, [this, swatch] { m_onSelect(swatch); });
    m_buttons.append(button);
    row->addWidget(button);
  }
  auto *well = new AnnotationStripCircle(
      [this]() -> std::optional<QColor> {
        const AnnotationSwatch current = m_selected();
        if (!isCustom(current)) return std::nullopt;
        return current.color();
      },
      [this] { return isCustom(m_selected()); }, tr("Custom color"), this);
  connect(well, &QAbstractButton::clicked, this, [this, &colorPanel] {
    const AnnotationSwatch current = m_selected();
    QColor start = QColor::fromRgbF(float(current.red), float(current.green), float(current.blue), float(current.alpha));
    // A strip gone with its inspector takes no more colours.
    colorPanel.present(start, [strip = QPointer<AnnotationSwatchStrip>(this)](const QColor &c) {
      if (strip) strip->m_onSelect(AnnotationSwatch::custom(c));
    });
  });
  m_buttons.append(well);
  row->addWidget(well);
}

QSize AnnotationSwatchStrip::sizeHint() const {
  const int count = int(m_buttons.size());
  return {count * kDiscSide + (count - 1) * kSpacing + 4, kDiscSide + 4};
}

AnnotationDashPicker::AnnotationDashPicker(std::function<DashStyle()> dash, std::function<void(DashStyle)> onSelect,
                                           QWidget *parent)
    : InspectorSegmented(
          {QVariant::fromValue(DashStyle::solid), QVariant::fromValue(DashStyle::dashed),
           QVariant::fromValue(DashStyle::dotted)},
          [dash = std::move(dash)](const Option &option) { return option.value<DashStyle>() == dash(); },
          [onSelect = std::move(onSelect)](const Option &option) { onSelect(option.value<DashStyle>()); },
          [](const Option &option) { return title(option.value<DashStyle>()); }, 26, true, parent) {}

QString AnnotationDashPicker::title(DashStyle dash) {
  switch (dash) {
    case DashStyle::dashed: return tr("Dashed");
    case DashStyle::dotted: return tr("Dotted");
    case DashStyle::draw:
    case DashStyle::solid: break;
  }
  return tr("Solid");
}
