#include "StudioCameraLayoutPicker.h"

#include "studio/inspector/StudioCameraLayoutTile.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorValueFormat.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using PickerLayout = RecordingCameraLayout;

QString pickerText(const char *text) { return QCoreApplication::translate("StudioCameraLayoutPicker", text); }

const InspectorValueFormat &pickerPercentFormat() {
  static const InspectorValueFormat kFormat{100, 0, QStringLiteral("%"), false, 0.01, {QStringLiteral("%")}};
  return kFormat;
}

template <typename E>
QList<QVariant> pickerOptions(std::initializer_list<E> cases) {
  QList<QVariant> options;
  for (const E value : cases) options.append(static_cast<int>(value));
  return options;
}

template <typename E>
E pickerOption(const QVariant &option) {
  return static_cast<E>(option.toInt());
}

}  // namespace

namespace StudioCameraLayoutTitles {

QString corner(RecordingCameraLayout::Corner corner) {
  switch (corner) {
    case PickerLayout::Corner::topLeading: return pickerText("Top left");
    case PickerLayout::Corner::topTrailing: return pickerText("Top right");
    case PickerLayout::Corner::bottomLeading: return pickerText("Bottom left");
    case PickerLayout::Corner::bottomTrailing: return pickerText("Bottom right");
  }
  return {};
}

QString placement(RecordingCameraLayout::Placement placement) {
  switch (placement) {
    case PickerLayout::Placement::leading: return pickerText("Left");
    case PickerLayout::Placement::center: return pickerText("Center");
    case PickerLayout::Placement::trailing: return pickerText("Right");
  }
  return {};
}

QString shape(RecordingCameraLayout::Shape shape) {
  switch (shape) {
    case PickerLayout::Shape::circle: return pickerText("Circle");
    case PickerLayout::Shape::square: return pickerText("Square");
    case PickerLayout::Shape::portrait: return pickerText("Portrait");
  }
  return {};
}

QString side(RecordingCameraLayout::Side side, bool isPortrait) {
  if (isPortrait) return side == PickerLayout::Side::leading ? pickerText("Top") : pickerText("Bottom");
  return side == PickerLayout::Side::leading ? pickerText("Left") : pickerText("Right");
}

QString screenFit(RecordingCameraLayout::ScreenFit fit) {
  return fit == PickerLayout::ScreenFit::fit ? pickerText("Fit") : pickerText("Fill");
}

}  // namespace StudioCameraLayoutTitles

StudioCameraLayoutPicker::StudioCameraLayoutPicker(RecordingStudioLookModel &model, RecordingCameraLayout layout,
                                                   OnChange onChange, int columns, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_layout(std::move(layout)),
      m_onChange(std::move(onChange)),
      m_grid(new QGridLayout),
      m_body(new QVBoxLayout(this)) {
  m_body->setContentsMargins(0, 0, 0, 0);
  m_body->setSpacing(16);
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(10);
  m_grid->setVerticalSpacing(12);
  const int columnCount = std::max(1, columns);
  for (int column = 0; column < columnCount; ++column) {
    m_grid->setColumnStretch(column, 1);
    m_grid->setColumnMinimumWidth(column, 10);
  }
  const double aspect = tileAspectRatio(m_model.basePreviewCanvasSize());
  const auto &presets = RecordingCameraLayout::presets();
  for (size_t index = 0; index < presets.size(); ++index) {
    const RecordingCameraLayout preset = presets[index];
    auto *tile = new StudioCameraLayoutTile(preset, m_layout, aspect, [this, preset] {
      const RecordingCameraLayout next = m_layout.adopting(preset);
      if (next != m_layout) propose(next);
    });
    m_grid->addWidget(tile, int(index) / columnCount, int(index) % columnCount, Qt::AlignTop);
    m_tiles.push_back(tile);
  }
  m_body->addLayout(m_grid);
  m_body->addStretch(1);
  connect(&m_model, &RecordingStudioLookModel::styleChanged, this, [this] { refresh(); });
  connect(&m_model, &RecordingStudioLookModel::basePreviewCanvasSizeChanged, this, [this] { refresh(); });
  rebuildOptions();
}

StudioCameraLayoutPicker::~StudioCameraLayoutPicker() = default;

double StudioCameraLayoutPicker::tileAspectRatio(QSizeF canvas) {
  if (canvas.width() > 0 && canvas.height() > 0) return std::min(std::max(canvas.width() / canvas.height(), 0.75), 1.9);
  return 1.6;
}

double StudioCameraLayoutPicker::shrinkValue(bool shrinksDuringZoom, double zoomShrinkAmount) {
  return shrinksDuringZoom ? zoomShrinkAmount : 0;
}

QWidget *StudioCameraLayoutPicker::control(const QString &title) const { return m_controls.value(title); }

void StudioCameraLayoutPicker::setCameraLayout(const RecordingCameraLayout &layout) {
  if (layout == m_layout) return;
  m_layout = layout;
  refresh();
}

bool StudioCameraLayoutPicker::isPortraitCanvas() const {
  const QSizeF canvas = m_model.basePreviewCanvasSize();
  return canvas.height() > canvas.width();
}

StudioCameraLayoutPicker::OptionsKey StudioCameraLayoutPicker::optionsKey() const {
  return {m_layout.kind, m_layout.shape == PickerLayout::Shape::circle, isPortraitCanvas()};
}

void StudioCameraLayoutPicker::propose(const RecordingCameraLayout &layout) {
  if (m_onChange) m_onChange(layout, false);
}

void StudioCameraLayoutPicker::refresh() {
  const double aspect = tileAspectRatio(m_model.basePreviewCanvasSize());
  for (StudioCameraLayoutTile *tile : m_tiles) {
    tile->setAspectRatio(aspect);
    tile->setCurrent(m_layout);
  }
  if (m_builtKey != optionsKey()) {
    rebuildOptions();
  } else {
    refreshValues();
  }
}

void StudioCameraLayoutPicker::refreshValues() {
  const RecordingCameraBubbleSettings &camera = m_model.style().camera;
  const auto setSlider = [this](const QString &title, double value) {
    if (auto *slider = qobject_cast<InspectorSlider *>(m_controls.value(title))) slider->setValue(value);
  };
  if (m_layout.kind == PickerLayout::Kind::pictureInPicture) setSlider(pickerText("Size"), m_layout.size);
  if (m_layout.kind == PickerLayout::Kind::cutout) setSlider(pickerText("Size"), m_layout.cutoutSize);
  setSlider(pickerText("Width"), m_layout.splitRatio);
  setSlider(pickerText("Spacing"), m_layout.spacing);
  setSlider(pickerText("Rounding"), camera.roundness);
  setSlider(pickerText("Shrink"), shrinkValue(camera.shrinksDuringZoom, camera.zoomShrinkAmount));
  for (QWidget *control : std::as_const(m_controls))
    if (qobject_cast<InspectorSegmented *>(control)) {
      control->update();
      for (QWidget *segment : static_cast<InspectorSegmented *>(control)->segments()) segment->update();
    }
}

void StudioCameraLayoutPicker::rebuildOptions() {
  if (m_options) {
    m_body->removeWidget(m_options);
    m_options->deleteLater();
    m_options = nullptr;
  }
  m_controls.clear();
  m_builtKey = optionsKey();
  const PickerLayout::Kind kind = m_layout.kind;
  if (kind == PickerLayout::Kind::screen || kind == PickerLayout::Kind::camera) return;

  m_options = new QWidget(this);
  auto *rows = new QVBoxLayout(m_options);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(8);
  switch (kind) {
    case PickerLayout::Kind::pictureInPicture:
      if (m_layout.shape == PickerLayout::Shape::circle) {
        rows->addWidget(group(pickerText("Corner"), cornerControl()));
      } else {
        rows->addWidget(new InspectorFieldPair(group(pickerText("Corner"), cornerControl()),
                                               group(pickerText("Shape"), shapeControl())));
      }
      rows->addWidget(new InspectorFieldPair(layoutSlider(pickerText("Size"), &PickerLayout::size, 0.12, 0.45),
                                             roundingSlider()));
      rows->addWidget(new InspectorHalfField(shrinkSlider()));
      break;
    case PickerLayout::Kind::split:
      rows->addWidget(new InspectorFieldPair(group(pickerText("Camera"), sideControl()),
                                             group(pickerText("Screen"), screenFitControl())));
      rows->addWidget(new InspectorFieldPair(
          layoutSlider(pickerText("Width"), &PickerLayout::splitRatio, 0.45, 1.2),
          layoutSlider(pickerText("Spacing"), &PickerLayout::spacing, 0, 0.12,
                       pickerText("The gap around the frame and between the screen and camera"))));
      break;
    case PickerLayout::Kind::cutout:
      rows->addWidget(group(pickerText("Position"), placementControl()));
      rows->addWidget(new InspectorFieldPair(
          layoutSlider(pickerText("Size"), &PickerLayout::cutoutSize, 0.3, 0.9,
                       pickerText("How tall the camera's picture stands, measured on the canvas's shorter side")),
          shrinkSlider()));
      break;
    case PickerLayout::Kind::screen:
    case PickerLayout::Kind::camera: break;
  }
  m_body->insertWidget(1, m_options);
}

QWidget *StudioCameraLayoutPicker::group(const QString &title, QWidget *control) {
  auto *box = new QWidget;
  auto *stack = new QVBoxLayout(box);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(7);
  stack->addWidget(new InspectorGroupLabel(title), 0, Qt::AlignLeft);
  stack->addWidget(control);
  m_controls.insert(title, control);
  return box;
}

InspectorSlider *StudioCameraLayoutPicker::layoutSlider(const QString &title, double RecordingCameraLayout::*field,
                                                        double lower, double upper, const QString &toolTip) {
  auto *slider = new InspectorSlider(title, m_layout.*field, lower, upper, pickerPercentFormat());
  if (!toolTip.isEmpty()) slider->setToolTip(toolTip);
  // Every value of a drag goes out as it comes, marked live.
  connect(slider, &InspectorSlider::valueEdited, this, [this, field](double value) {
    RecordingCameraLayout next = m_layout;
    next.*field = value;
    if (m_onChange) m_onChange(next, true);
  });
  m_controls.insert(title, slider);
  return slider;
}

InspectorSlider *StudioCameraLayoutPicker::roundingSlider() {
  const QString title = pickerText("Rounding");
  auto *slider = new InspectorSlider(title, m_model.style().camera.roundness, 0.05, 0.5, pickerPercentFormat());
  const bool isCircle = m_layout.shape == PickerLayout::Shape::circle;
  slider->setEnabled(!isCircle);
  if (isCircle) {
    auto *dimmed = new QGraphicsOpacityEffect(slider);
    dimmed->setOpacity(0.4);
    slider->setGraphicsEffect(dimmed);
  }
  connect(slider, &InspectorSlider::valueEdited, this, [this](double value) {
    RecordingStudioStyle style = m_model.style();
    style.camera.roundness = value;
    m_model.setStyle(style);
  });
  m_controls.insert(title, slider);
  return slider;
}

InspectorSlider *StudioCameraLayoutPicker::shrinkSlider() {
  const QString title = pickerText("Shrink");
  const RecordingCameraBubbleSettings &camera = m_model.style().camera;
  auto *slider = new InspectorSlider(title, shrinkValue(camera.shrinksDuringZoom, camera.zoomShrinkAmount), 0, 0.4,
                                     pickerPercentFormat());
  slider->setToolTip(
      pickerText("How much smaller the camera gets while the screen is zoomed in. 0% keeps it full size."));
  connect(slider, &InspectorSlider::valueEdited, this, [this](double value) { writeShrink(value); });
  m_controls.insert(title, slider);
  return slider;
}

void StudioCameraLayoutPicker::writeShrink(double value) {
  RecordingStudioStyle style = m_model.style();
  if (value < 0.01) {
    style.camera.shrinksDuringZoom = false;
    m_model.setStyle(style);
    return;
  }
  style.camera.shrinksDuringZoom = true;
  m_model.setStyle(style);
  style = m_model.style();
  style.camera.zoomShrinkAmount = std::max(value, 0.05);
  m_model.setStyle(style);
}

template <typename E>
InspectorSegmented *StudioCameraLayoutPicker::segmented(std::initializer_list<E> cases, E RecordingCameraLayout::*field,
                                                         std::function<QString(E)> title) {
  return new InspectorSegmented(
      pickerOptions(cases), [this, field](const QVariant &option) { return pickerOption<E>(option) == m_layout.*field; },
      [this, field](const QVariant &option) {
        RecordingCameraLayout next = m_layout;
        next.*field = pickerOption<E>(option);
        if (next != m_layout) propose(next);
      },
      [title = std::move(title)](const QVariant &option) { return title(pickerOption<E>(option)); }, 26, true);
}

InspectorSegmented *StudioCameraLayoutPicker::cornerControl() {
  using C = PickerLayout::Corner;
  auto *control = segmented<C>({C::topLeading, C::topTrailing, C::bottomLeading, C::bottomTrailing},
                               &PickerLayout::corner, &StudioCameraLayoutTitles::corner);
  control->setSymbols(
      [](const QVariant &option) {
        switch (pickerOption<C>(option)) {
          case C::topLeading: return QStringLiteral("arrow.up.left");
          case C::topTrailing: return QStringLiteral("arrow.up.right");
          case C::bottomLeading: return QStringLiteral("arrow.down.left");
          case C::bottomTrailing: return QStringLiteral("arrow.down.right");
        }
        return QString();
      },
      10.5, QFont::DemiBold);
  return control;
}

InspectorSegmented *StudioCameraLayoutPicker::shapeControl() {
  using S = PickerLayout::Shape;
  auto *control = segmented<S>({S::square, S::portrait}, &PickerLayout::shape, &StudioCameraLayoutTitles::shape);
  control->setSymbols(
      [](const QVariant &option) {
        return pickerOption<S>(option) == S::portrait ? QStringLiteral("rectangle.portrait") : QStringLiteral("square");
      },
      11, QFont::Medium);
  return control;
}

InspectorSegmented *StudioCameraLayoutPicker::sideControl() {
  using S = PickerLayout::Side;
  const bool portrait = isPortraitCanvas();
  return segmented<S>({S::leading, S::trailing}, &PickerLayout::side,
                      [portrait](S side) { return StudioCameraLayoutTitles::side(side, portrait); });
}

InspectorSegmented *StudioCameraLayoutPicker::screenFitControl() {
  using F = PickerLayout::ScreenFit;
  return segmented<F>({F::fit, F::fill}, &PickerLayout::screenFit, &StudioCameraLayoutTitles::screenFit);
}

InspectorSegmented *StudioCameraLayoutPicker::placementControl() {
  using P = PickerLayout::Placement;
  return segmented<P>({P::leading, P::center, P::trailing}, &PickerLayout::placement,
                      &StudioCameraLayoutTitles::placement);
}
