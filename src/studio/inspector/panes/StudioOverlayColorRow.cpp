#include "StudioOverlayColorRow.h"

#include "annotation/widgets/AnnotationSwatchStrip.h"
#include "studio/inspector/panes/StudioPaneControls.h"
#include "ui/AppearanceScope.h"
#include "ui/DynamicColor.h"
#include "ui/InspectorTile.h"
#include "ui/SymbolImage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

QString colorRowText(const char *text) { return QCoreApplication::translate("StudioOverlayColorRow", text); }

}  // namespace

const std::vector<RecordingOverlayColor> &StudioOverlaySwatches::text() {
  static const std::vector<RecordingOverlayColor> presets{{1, 1, 1, 1},       {0, 0, 0, 1},     {1, 0.84, 0.04, 1},
                                                          {1, 0.27, 0.23, 1}, {0.04, 0.52, 1, 1}, {0.2, 0.78, 0.35, 1}};
  return presets;
}

const std::vector<RecordingOverlayColor> &StudioOverlaySwatches::background() {
  static const std::vector<RecordingOverlayColor> presets{{0, 0, 0, 1},       {0, 0, 0, 0.6},      {1, 1, 1, 1},
                                                          {1, 0.84, 0.04, 1}, {0.04, 0.52, 1, 1}, {0.69, 0.32, 0.87, 1}};
  return presets;
}

StudioOverlayColorRow::StudioOverlayColorRow(AnnotationColorPanelBridge &colorPanel,
                                             std::vector<RecordingOverlayColor> presets,
                                             const RecordingOverlayColor &selection,
                                             std::function<void(const RecordingOverlayColor &)> onPick, QWidget *parent)
    : QWidget(parent), m_presets(std::move(presets)), m_selection(selection), m_onPick(std::move(onPick)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  for (const RecordingOverlayColor &preset : m_presets) {
    auto *tile = new InspectorTile(
        colorRowText("Color"), 1, false, [this, preset] { m_onPick(preset); },
        [this, preset](QPainter &painter, const QRectF &picture) {
          paintSwatch(painter, picture, preset, AppearanceScope::isDark(this));
        },
        8);
    m_tiles.push_back(tile);
    layout->addWidget(tile);
  }
  auto *custom = new InspectorTile(
      colorRowText("Custom color"), 1, false,
      [this, &colorPanel] {
        colorPanel.present(toColor(m_selection), [row = QPointer<StudioOverlayColorRow>(this)](const QColor &picked) {
          if (!row) return;
          const QColor srgb = picked.toRgb();
          row->m_onPick({srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF()});
        });
      },
      [this](QPainter &painter, const QRectF &picture) {
        const bool dark = AppearanceScope::isDark(this);
        painter.fillRect(picture, Color::primary().withOpacity(0.05).resolve(dark));
        SymbolImage::paint(painter, QStringLiteral("eyedropper"), picture.center(), 11, Color::primary().resolve(dark),
                           QFont::Medium);
      },
      8);
  custom->setObjectName(QStringLiteral("StudioOverlayCustomColor"));
  m_tiles.push_back(custom);
  layout->addWidget(custom);
  setSelection(selection);
}

void StudioOverlayColorRow::setSelection(const RecordingOverlayColor &selection) {
  m_selection = selection;
  bool isPreset = false;
  for (std::size_t i = 0; i < m_presets.size(); ++i) {
    const bool selected = m_presets[i] == selection;
    isPreset = isPreset || selected;
    m_tiles[i]->setSelected(selected);
  }
  m_tiles.back()->setSelected(!isPreset);
}

std::vector<QRectF> StudioOverlayColorRow::checkerSquares(QSizeF size) {
  const double cell = size.width() / 4;
  if (!(cell > 0) || !std::isfinite(cell) || !(size.height() > 0)) return {};
  std::vector<QRectF> squares;
  const int rows = int(std::ceil(size.height() / cell));
  for (int row = 0; row < rows; ++row)
    for (int column = row % 2; column < 4; column += 2) squares.emplace_back(column * cell, row * cell, cell, cell);
  return squares;
}

QColor StudioOverlayColorRow::toColor(const RecordingOverlayColor &color) {
  const auto unit = [](double value) { return float(std::clamp(StudioPaneControls::shown(value), 0.0, 1.0)); };
  return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

void StudioOverlayColorRow::paintSwatch(QPainter &painter, const QRectF &rect, const RecordingOverlayColor &color,
                                        bool isDark) {
  if (StudioPaneControls::shown(color.alpha) < 0.999) {
    const QColor checker = Color::primary().withOpacity(0.12).resolve(isDark);
    for (const QRectF &square : checkerSquares(rect.size())) painter.fillRect(square.translated(rect.topLeft()), checker);
  }
  painter.fillRect(rect, toColor(color));
}
