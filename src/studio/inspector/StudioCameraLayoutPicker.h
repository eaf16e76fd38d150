#pragma once

#include "studio/lanes/RecordingCameraLayout.h"

#include <QWidget>

#include <functional>
#include <vector>

class InspectorSegmented;
class InspectorSlider;
class QGridLayout;
class QVBoxLayout;
class RecordingStudioLookModel;
class StudioCameraLayoutTile;

// The titles the layout settings are shown under.
namespace StudioCameraLayoutTitles {
[[nodiscard]] QString corner(RecordingCameraLayout::Corner corner);
[[nodiscard]] QString placement(RecordingCameraLayout::Placement placement);
[[nodiscard]] QString shape(RecordingCameraLayout::Shape shape);
// A portrait canvas stacks the split, so its sides are top and bottom.
[[nodiscard]] QString side(RecordingCameraLayout::Side side, bool isPortrait);
[[nodiscard]] QString screenFit(RecordingCameraLayout::ScreenFit fit);
}  // namespace StudioCameraLayoutTitles

// Chooses the camera layout: a grid of preset tiles, then the settings of the
// chosen kind. It edits a layout its host holds: every new layout goes to
// `onChange` with `live` true while a slider is dragged and false for a click.
// The bubble's rounding and the shrink while zoomed belong to the recording's
// style and are written into the model directly.
class StudioCameraLayoutPicker final : public QWidget {
  Q_OBJECT
public:
  using OnChange = std::function<void(const RecordingCameraLayout &layout, bool live)>;

  StudioCameraLayoutPicker(RecordingStudioLookModel &model, RecordingCameraLayout layout, OnChange onChange,
                           int columns = 3, QWidget *parent = nullptr);
  ~StudioCameraLayoutPicker() override;

  [[nodiscard]] const RecordingCameraLayout &cameraLayout() const { return m_layout; }
  // The host's layout as it holds it now.
  void setCameraLayout(const RecordingCameraLayout &layout);

  // The tiles' width over height for a canvas: 1.6 without a canvas, else
  // the canvas's within 0.75 ... 1.9.
  [[nodiscard]] static double tileAspectRatio(QSizeF canvas);
  // The shrink slider's value for the style's two camera settings.
  [[nodiscard]] static double shrinkValue(bool shrinksDuringZoom, double zoomShrinkAmount);

  [[nodiscard]] const std::vector<StudioCameraLayoutTile *> &tiles() const { return m_tiles; }
  // The controls below the grid, by title ("Corner", "Shape", "Size", ...).
  [[nodiscard]] QWidget *control(const QString &title) const;

private:
  struct OptionsKey {
    RecordingCameraLayout::Kind kind;
    bool isCircle;
    bool isPortrait;
    bool operator==(const OptionsKey &) const = default;
  };
  [[nodiscard]] OptionsKey optionsKey() const;
  [[nodiscard]] bool isPortraitCanvas() const;
  void refresh();
  void rebuildOptions();
  void refreshValues();
  void propose(const RecordingCameraLayout &layout);
  void writeShrink(double value);

  QWidget *group(const QString &title, QWidget *control);
  InspectorSlider *layoutSlider(const QString &title, double RecordingCameraLayout::*field, double lower, double upper,
                                const QString &toolTip = {});
  InspectorSlider *roundingSlider();
  InspectorSlider *shrinkSlider();
  // A segment per case; a click on another case proposes the layout with it.
  template <typename E>
  InspectorSegmented *segmented(std::initializer_list<E> cases, E RecordingCameraLayout::*field,
                                std::function<QString(E)> title);
  InspectorSegmented *cornerControl();
  InspectorSegmented *shapeControl();
  InspectorSegmented *sideControl();
  InspectorSegmented *screenFitControl();
  InspectorSegmented *placementControl();

  RecordingStudioLookModel &m_model;
  RecordingCameraLayout m_layout;
  OnChange m_onChange;
  QGridLayout *m_grid;
  std::vector<StudioCameraLayoutTile *> m_tiles;
  QWidget *m_options = nullptr;
  QVBoxLayout *m_body;
  std::optional<OptionsKey> m_builtKey;
  QHash<QString, QWidget *> m_controls;
};
