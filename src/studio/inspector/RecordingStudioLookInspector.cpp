#include "RecordingStudioLookInspector.h"

#include "studio/inspector/StudioDeferredContent.h"

#include "annotation/widgets/InspectorFillSwatchRow.h"
#include "studio/inspector/RecordingStudioStyleStrip.h"
#include "studio/inspector/StudioCameraLayoutPicker.h"
#include "studio/exportsettings/ExportAspectPreset.h"
#include "studio/inspector/StudioDeferredContent.h"
#include "studio/inspector/StudioInspectorKit.h"
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/model/RecordingStudioModel.h"
#include "ui/EditorSection.h"
#include "ui/Font.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <cmath>

using StudioInspectorKit::column;
using StudioInspectorKit::follow;

namespace {

InspectorValueFormat lookPercent() {
  InspectorValueFormat format;
  format.multiplier = 100;
  format.suffix = QStringLiteral("%");
  format.step = 0.01;
  format.acceptedSuffixes = {QStringLiteral("%")};
  return format;
}

// One slider writing one value of the style.
InspectorSlider *styleSlider(RecordingStudioModel &model, const QString &title, double lower, double upper,
                             double RecordingStudioStyle::*field) {
  auto *slider = new InspectorSlider(title, StudioInspectorSummaries::shownNumber(model.style().*field), lower, upper,
                                     lookPercent());
  QObject::connect(slider, &InspectorSlider::valueEdited, slider, [&model, field](double value) {
    RecordingStudioStyle style = model.style();
    style.*field = value;
    model.setStyle(style);
  });
  return slider;
}

InspectorSlider *beautySlider(RecordingStudioModel &model, const QString &title, double StudioCameraBeauty::*field) {
  auto *slider = new InspectorSlider(title, StudioInspectorSummaries::shownNumber(model.style().camera.beauty.*field), 0,
                                     1, lookPercent());
  QObject::connect(slider, &InspectorSlider::valueEdited, slider, [&model, field](double value) {
    RecordingStudioStyle style = model.style();
    style.camera.beauty.*field = value;
    model.setStyle(style);
  });
  return slider;
}

void tipSegments(InspectorSegmented *control, const std::function<QString(const QVariant &)> &tip) {
  const QList<QWidget *> segments = control->segments();
  for (int i = 0; i < segments.size() && i < control->options().size(); ++i) segments[i]->setToolTip(tip(control->options()[i]));
}

}  // namespace

bool RecordingStudioLookInspector::usesDefaultLayout(double padding, double cornerRadius, double shadow) {
  return std::abs(padding - kDefaultPadding) < 1e-4 && std::abs(cornerRadius - kDefaultCornerRadius) < 1e-4 &&
         std::abs(shadow - kDefaultShadow) < 1e-4;
}

RecordingStudioLookInspector::RecordingStudioLookInspector(RecordingStudioModel &model,
                                                           RecordingStudioStylePresetStore &presetStore,
                                                           const AnnotationBackgroundPickerCollaborators &background,
                                                           std::function<void()> pickWallpaper, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_strip(new RecordingStudioStyleStrip(model.lookModel(), presetStore)) {
  m_fill = fillSwatchRow(background, std::move(pickWallpaper));
  setObjectName(QStringLiteral("StudioLookPage"));
  auto *title = new KitLabel(tr("Look"), Font::system(15, QFont::Bold), Palette::label());
  auto *canvas = new EditorSection(tr("Canvas"), std::nullopt, std::nullopt, true, 12, 20, 8, std::nullopt, QString(),
                                   std::nullopt, canvasControls());
  canvas->setObjectName(QStringLiteral("StudioSection Canvas"));
  auto *frame = new EditorSection(tr("Frame"), std::nullopt, std::nullopt, true, 12, 20, 10, std::nullopt, QString(),
                                  std::nullopt, frameControls());
  frame->setObjectName(QStringLiteral("StudioSection Frame"));
  m_reset = new InspectorResetButton(tr("Reset padding, corners and shadow"), [this] {
    // Three writes, one per value; everything else in the style stays.
    for (auto [field, value] : {std::pair{&RecordingStudioStyle::padding, kDefaultPadding},
                                std::pair{&RecordingStudioStyle::cornerRadius, kDefaultCornerRadius},
                                std::pair{&RecordingStudioStyle::shadow, kDefaultShadow}}) {
      RecordingStudioStyle style = m_model.style();
      style.*field = value;
      m_model.setStyle(style);
    }
  });
  m_reset->setObjectName(QStringLiteral("StudioResetFrame"));
  frame->addTrailing(m_reset);
  // Built when the Camera section first shows them.
  m_cameraControls = new StudioDeferredContent([this] {
    QWidget *controls = buildCameraControls();
    refreshCamera();
    return controls;
  });
  auto *stack = new QVBoxLayout(this);
  stack->setContentsMargins(14, 14, 14, 0);
  stack->setSpacing(12);
  stack->addWidget(title);
  stack->addWidget(m_strip);
  stack->addWidget(canvas);
  stack->addWidget(frame);
  using M = RecordingStudioModel;
  follow(this, model, {&M::styleChanged, &M::exportAspectChanged, &M::exportAspectModeChanged, &M::hasCameraVideoChanged},
         [this] { refresh(); });
}

QWidget *RecordingStudioLookInspector::canvasControls() {
  QList<QVariant> presets;
  for (auto preset : {ExportAspectPreset::original, ExportAspectPreset::wide16x9, ExportAspectPreset::vertical9x16,
                      ExportAspectPreset::square, ExportAspectPreset::portrait4x5})
    presets.push_back(int(preset));
  m_aspect = new InspectorSegmented(
      presets, [this](const QVariant &option) { return option.toInt() == int(m_model.exportAspect()); },
      [this](const QVariant &option) { m_model.setExportAspect(ExportAspectPreset(option.toInt())); },
      [](const QVariant &option) { return ExportAspect::title(ExportAspectPreset(option.toInt())); });
  m_aspect->setObjectName(QStringLiteral("StudioExportAspect"));
  tipSegments(m_aspect, [](const QVariant &option) { return ExportAspect::help(ExportAspectPreset(option.toInt())); });
  m_fit = new InspectorSegmented(
      {int(ExportAspectContentMode::fill), int(ExportAspectContentMode::fit)},
      [this](const QVariant &option) { return option.toInt() == int(m_model.exportAspectMode()); },
      [this](const QVariant &option) { m_model.setExportAspectMode(ExportAspectContentMode(option.toInt())); },
      [](const QVariant &option) { return ExportAspect::title(ExportAspectContentMode(option.toInt())); });
  m_fit->setObjectName(QStringLiteral("StudioExportAspectMode"));
  tipSegments(m_fit, [](const QVariant &option) { return ExportAspect::help(ExportAspectContentMode(option.toInt())); });
  return column(8, {m_aspect, m_fit});
}

QWidget *RecordingStudioLookInspector::frameControls() {
  m_padding = styleSlider(m_model, tr("Padding"), 0, 0.18, &RecordingStudioStyle::padding);
  m_padding->setObjectName(QStringLiteral("StudioFramePadding"));
  m_corners = styleSlider(m_model, tr("Corners"), 0, 0.08, &RecordingStudioStyle::cornerRadius);
  m_corners->setObjectName(QStringLiteral("StudioFrameCorners"));
  m_shadow = styleSlider(m_model, tr("Shadow"), 0, 1, &RecordingStudioStyle::shadow);
  m_shadow->setObjectName(QStringLiteral("StudioFrameShadow"));
  return column(10, {m_fill, m_padding, m_corners, m_shadow});
}

InspectorFillSwatchRow *RecordingStudioLookInspector::fillSwatchRow(
    const AnnotationBackgroundPickerCollaborators &background, std::function<void()> pickWallpaper) {
  InspectorFillSwatchRow::Callbacks callbacks;
  callbacks.style = [this] { return m_model.style().background; };
  callbacks.setStyle = [this](const AnnotationBackgroundStyle &background) {
    RecordingStudioStyle style = m_model.style();
    style.background = background;
    m_model.setStyle(style);
  };
  callbacks.onEditorAction = [] {};
  callbacks.onPickWallpaper = std::move(pickWallpaper);
  // A hovered choice shows on the canvas only; the style keeps its own.
  callbacks.onPreview = [this](const AnnotationBackgroundStyle &background, bool hovering) {
    m_model.previewBackground(background, hovering);
  };
  callbacks.onEndPreview = [this] {
    if (const auto shown = m_model.previewBackground()) m_model.previewBackground(*shown, false);
  };
  auto *row = new InspectorFillSwatchRow(background, AnnotationWallpaperPack::builtIn(), std::move(callbacks));
  row->setObjectName(QStringLiteral("StudioBackgroundFill"));
  return row;
}

QWidget *RecordingStudioLookInspector::buildCameraControls() {
  // Slider drags land at once; a tile or an option is a whole new layout. Neither is an undo step.
  m_picker = new StudioCameraLayoutPicker(m_model.lookModel(), m_model.style().camera.layout,
                                          [this](const RecordingCameraLayout &layout, bool) {
                                            RecordingStudioStyle style = m_model.style();
                                            style.camera.layout = layout;
                                            m_model.setStyle(style);
                                          });
  m_faceLight = beautySlider(m_model, tr("Face light"), &StudioCameraBeauty::faceLight);
  m_faceLight->setObjectName(QStringLiteral("StudioCameraFaceLight"));
  m_faceLight->setToolTip(tr("Brightens the face's shadows and midtones, like a soft light in front of you"));
  m_skinSmoothing = beautySlider(m_model, tr("Smooth skin"), &StudioCameraBeauty::skinSmoothing);
  m_skinSmoothing->setObjectName(QStringLiteral("StudioCameraSkinSmoothing"));
  m_skinSmoothing->setToolTip(tr("Evens out skin and softens blemishes, keeping eyes, brows and lips sharp"));
  QWidget *touchUp =
      column(7, {new InspectorGroupLabel(tr("Touch up")), new InspectorFieldPair(m_faceLight, m_skinSmoothing)});
  return column(16, {m_picker, touchUp});
}

void RecordingStudioLookInspector::refresh() {
  const RecordingStudioStyle &style = m_model.style();
  m_aspect->update();
  m_fit->update();
  m_fit->setVisible(m_model.exportAspect() != ExportAspectPreset::original);
  m_padding->setValue(StudioInspectorSummaries::shownNumber(style.padding));
  m_corners->setValue(StudioInspectorSummaries::shownNumber(style.cornerRadius));
  m_shadow->setValue(StudioInspectorSummaries::shownNumber(style.shadow));
  // No backdrop, no shadow to cast.
  const bool castsShadow = !style.background.isNone();
  m_shadow->setEnabled(castsShadow);
  auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_shadow->graphicsEffect());
  if (!castsShadow && !fade) {
    fade = new QGraphicsOpacityEffect(m_shadow);
    fade->setOpacity(0.4);
    m_shadow->setGraphicsEffect(fade);
  } else if (castsShadow && fade) {
    m_shadow->setGraphicsEffect(nullptr);
  }
  m_reset->setVisible(!usesDefaultLayout(style.padding, style.cornerRadius, style.shadow));
  refreshCamera();
  m_fill->refresh();
}

void RecordingStudioLookInspector::refreshCamera() {
  if (!m_picker) return;
  const RecordingStudioStyle &style = m_model.style();
  m_faceLight->setValue(StudioInspectorSummaries::shownNumber(style.camera.beauty.faceLight));
  m_skinSmoothing->setValue(StudioInspectorSummaries::shownNumber(style.camera.beauty.skinSmoothing));
  m_picker->setCameraLayout(style.camera.layout);
}
