#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

class AnnotationColorPanelBridge;
class InspectorTile;
class QPainter;

// The preset colours of a text overlay's words and of its background box.
namespace StudioOverlaySwatches {
[[nodiscard]] const std::vector<RecordingOverlayColor> &text();
[[nodiscard]] const std::vector<RecordingOverlayColor> &background();
}  // namespace StudioOverlaySwatches

// A row of colour tiles, one per preset, then a tile that opens the
// colour panel. The tile of the stored colour is selected, the custom tile
// when the stored colour is none of the presets. A pick, or every colour
// the panel reports, goes to `onPick`; the row changes nothing itself.
class StudioOverlayColorRow final : public QWidget {
  Q_OBJECT
public:
  StudioOverlayColorRow(AnnotationColorPanelBridge &colorPanel, std::vector<RecordingOverlayColor> presets,
                        const RecordingOverlayColor &selection, std::function<void(const RecordingOverlayColor &)> onPick,
                        QWidget *parent = nullptr);

  void setSelection(const RecordingOverlayColor &selection);
  [[nodiscard]] const RecordingOverlayColor &selection() const { return m_selection; }
  // The preset tiles in order, then the custom tile.
  [[nodiscard]] const std::vector<InspectorTile *> &tiles() const { return m_tiles; }

  // The squares of the checkerboard behind a translucent colour on a swatch
  // of `size`: four to a row, every other one; none on a swatch without width.
  [[nodiscard]] static std::vector<QRectF> checkerSquares(QSizeF size);
  // Paints one colour, over the checkerboard when it is translucent.
  static void paintSwatch(QPainter &painter, const QRectF &rect, const RecordingOverlayColor &color, bool isDark);
  [[nodiscard]] static QColor toColor(const RecordingOverlayColor &color);

private:
  std::vector<RecordingOverlayColor> m_presets;
  RecordingOverlayColor m_selection;
  std::function<void(const RecordingOverlayColor &)> m_onPick;
  std::vector<InspectorTile *> m_tiles;
};
