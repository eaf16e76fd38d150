#include "AnnotationEditorInspector.h"

#include "annotation/AnnotationEditorLabels.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/widgets/AlignmentPositionPicker.h"
#include "annotation/widgets/AnnotationInlineFillPicker.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/widgets/AnnotationProgressiveBlurInspector.h"
#include "annotation/widgets/AnnotationScreenshotBorderInspector.h"
#include "annotation/widgets/AnnotationTextStyleControls.h"
#include "ui/ClickOutsideDetector.h"
#include "ui/EditorSection.h"
#include "ui/Font.h"
#include "ui/InspectorFieldChrome.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorGroupLabel.h"
#include "ui/InspectorIconButton.h"
#include "ui/InspectorRow.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorValueFormat.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using Engine::AnnotationSwatch;
using Engine::AnnotationTool;
using Property = AnnotationEditorModel::Property;

struct AnnotationEditorInspector::SliderLink {
  InspectorSlider *slider;
  std::function<double(const AnnotationBackgroundSettings &)> get;
};

namespace {

InspectorValueFormat inspectorPercentFormat(double step = 0.01, bool sign = false) {
  return {100, 0, QStringLiteral("%"), sign, step, {QStringLiteral("%")}};
}

InspectorValueFormat inspectorDegreesFormat(bool sign) {
  return {1, 0, QStringLiteral("°"), sign, 1,
          {QStringLiteral("degrees"), QStringLiteral("degree"), QStringLiteral("deg"), QStringLiteral("°")}};
}

void setDimmed(QWidget *widget, bool enabled, qreal dimmedOpacity = 0.4) {
  widget->setEnabled(enabled);
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(enabled ? 1.0 : dimmedOpacity);
}

KitLabel *inspectorCaption(const QString &text, QWidget *parent) {
  return new KitLabel(text, Font::inspectorLabel(), Palette::secondaryLabel(), parent);
}

// The swatch `color` is, within rounding; else a custom swatch of that colour.
AnnotationSwatch swatchMatching(const SrgbColor &color) {
  for (const AnnotationSwatch &swatch : Engine::Swatches::allCases())
    if (std::abs(swatch.red - color.red) < 0.002 && std::abs(swatch.green - color.green) < 0.002 &&
        std::abs(swatch.blue - color.blue) < 0.002)
      return swatch;
  return AnnotationSwatch::custom(QColor::fromRgbF(color.red, color.green, color.blue, color.alpha));
}

}  // namespace

AnnotationEditorInspector::AnnotationEditorInspector(AnnotationEditorModel &model, UserDefaults &defaults,
                                                     AnnotationWallpaperStore &wallpapers,
                                                     AnnotationColorPanelBridge &colorPanel,
                                                     std::function<void()> onEditorAction, QWidget *parent)
    : QWidget(parent), m_model(model), m_modelAlive(&model), m_defaults(defaults), m_wallpapers(wallpapers),
      m_colorPanel(colorPanel),
      m_onEditorAction(std::move(onEditorAction)),
      m_expanded(AnnotationInspectorSectionState::loadExpandedSections(defaults)) {
  setObjectName(QStringLiteral("AnnotationEditorInspector"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_scroll = new QScrollArea(this);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setWidgetResizable(true);
  m_scroll->viewport()->setAutoFillBackground(false);
  auto *content = new QWidget;
  content->setAutoFillBackground(false);
  m_stack = new QVBoxLayout(content);
  m_stack->setContentsMargins(14, 14, 14, 20);
  m_stack->setSpacing(12);
  m_scroll->setWidget(content);
  // The panel's card shows through: setWidget() turns the content's fill on.
  content->setAutoFillBackground(false);
  m_scroll->setAutoFillBackground(false);
  outer->addWidget(m_scroll);
  buildSections();
  connect(&m_model, &AnnotationEditorModel::changed, this, [this](Property property) {
    switch (property) {
    case Property::backgroundSettings: refreshBackground(); break;
    case Property::selectedTool:
    case Property::revision:
      if (annotationSectionKey() != m_annotationKey)
        rebuildAnnotationSection();
      else
        refreshStyle();
      break;
    case Property::selectedSwatch:
    case Property::strokeWidth:
    case Property::dashStyle:
    case Property::redactionDensity:
    case Property::textFontFamily:
    case Property::textFontSize:
    case Property::textIsBold:
    case Property::textIsItalic:
    case Property::textIsUnderline:
    case Property::textAlignment: refreshStyle(); break;
    default: break;
    }
  });
}

AnnotationEditorInspector::~AnnotationEditorInspector() = default;

void AnnotationEditorInspector::editBackground(const std::function<void(AnnotationBackgroundSettings &)> &change) {
  AnnotationBackgroundSettings settings = m_model.backgroundSettings();
  change(settings);
  (void)m_model.setBackgroundSettings(settings);
}

InspectorSlider *AnnotationEditorInspector::addSlider(QVBoxLayout *layout, const QString &title, double lower,
                                                      double upper, const InspectorValueFormat &format,
                                                      std::function<double(const AnnotationBackgroundSettings &)> get,
                                                      std::function<void(AnnotationBackgroundSettings &, double)> set,
                                                      bool runsEditorAction) {
  auto *slider = new InspectorSlider(title, get(m_model.backgroundSettings()), lower, upper, format);
  connect(slider, &InspectorSlider::valueEdited, this, [this, set = std::move(set), runsEditorAction](double value) {
    if (runsEditorAction && m_onEditorAction) m_onEditorAction();
    editBackground([&](AnnotationBackgroundSettings &settings) { set(settings, value); });
  });
  m_sliders.append({slider, std::move(get)});
  if (layout) layout->addWidget(slider);
  return slider;
}

InspectorResetButton *AnnotationEditorInspector::makeResetButton(
    const QString &title, std::function<void(AnnotationBackgroundSettings &)> reset) {
  auto *button = new InspectorResetButton(title, [this, reset = std::move(reset)] {
    if (m_onEditorAction) m_onEditorAction();
    editBackground(reset);
  });
  button->setAccessibleName(title);
  return button;
}

void AnnotationEditorInspector::buildSections() {
  buildSavedStylesSlot();
  rebuildAnnotationSection();
  buildCanvasSection();
  buildFrameSection();
  auto *advanced = new QWidget;
  auto *advancedLayout = new QVBoxLayout(advanced);
  advancedLayout->setContentsMargins(0, 0, 0, 0);
  advancedLayout->setSpacing(0);
  buildBorderSection(advancedLayout);
  buildCameraSection(advancedLayout);
  buildProgressiveBlurSection(advancedLayout);
  buildWatermarkSection(advancedLayout);
  m_stack->addWidget(advanced);
  m_stack->addStretch(1);
  refreshBackground();
}

void AnnotationEditorInspector::buildSavedStylesSlot() {
  m_savedStylesSlot = new QWidget;
  auto *stylesLayout = new QVBoxLayout(m_savedStylesSlot);
  stylesLayout->setContentsMargins(0, 0, 0, 0);
  m_savedStylesSlot->hide();
  m_stack->addWidget(m_savedStylesSlot);
}

void AnnotationEditorInspector::addSectionReset(EditorSection *section, const QString &title,
                                                std::function<void(AnnotationBackgroundSettings &)> reset,
                                                std::function<bool(const AnnotationBackgroundSettings &)> shown) {
  auto *button = makeResetButton(title, std::move(reset));
  section->addTrailing(button);
  m_resets.append({button, std::move(shown)});
}

// Canvas: the aspect of the canvas around the card.
void AnnotationEditorInspector::buildCanvasSection() {
  const QList<QVariant> ratios{
      QVariant::fromValue(AnnotationBackgroundAspectRatio::automatic), QVariant::fromValue(AnnotationBackgroundAspectRatio::square),
      QVariant::fromValue(AnnotationBackgroundAspectRatio::fourThree), QVariant::fromValue(AnnotationBackgroundAspectRatio::threeTwo),
      QVariant::fromValue(AnnotationBackgroundAspectRatio::sixteenNine)};
  m_aspect = new InspectorSegmented(
      ratios,
      [this](const QVariant &option) {
        return option.value<AnnotationBackgroundAspectRatio>() == m_model.backgroundSettings().aspectRatio;
      },
      [this](const QVariant &option) {
        if (m_onEditorAction) m_onEditorAction();
        editBackground([&](AnnotationBackgroundSettings &s) { s.aspectRatio = option.value<AnnotationBackgroundAspectRatio>(); });
      },
      [](const QVariant &option) { return backgroundTitle(option.value<AnnotationBackgroundAspectRatio>()); }, 26, true);
  m_backgroundSegments.append(m_aspect);
  // The section fades its content with an effect of its own; the picker's dimming needs another.
  auto *aspectHolder = new QWidget;
  auto *aspectLayout = new QVBoxLayout(aspectHolder);
  aspectLayout->setContentsMargins(0, 0, 0, 0);
  aspectLayout->addWidget(m_aspect);
  m_stack->addWidget(new EditorSection(tr("Canvas"), std::nullopt, std::nullopt, true, 12, 20, 8, std::nullopt, {},
                                       std::nullopt, aspectHolder));
}

// Frame: the fill slot, then padding, corners, shadow and its look.
void AnnotationEditorInspector::buildFrameSection() {
  auto *frame = new QWidget;
  auto *frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->setSpacing(10);
  buildFrameFillSlot(frameLayout);
  buildFrameControls(frameLayout);
  auto *frameSection = new EditorSection(tr("Frame"), std::nullopt, std::nullopt, true, 12, 20, 10, std::nullopt, {},
                                         std::nullopt, frame);
  addSectionReset(
      frameSection, tr("Reset padding, corners, shadow and alignment"),
      [](AnnotationBackgroundSettings &s) {
        const AnnotationBackgroundSettings fresh;
        s.padding = fresh.padding;
        s.cornerRadius = fresh.cornerRadius;
        s.shadow = fresh.shadow;
        s.shadowStyle = fresh.shadowStyle;
        s.alignment = fresh.alignment;
      },
      [](const AnnotationBackgroundSettings &s) {
        const AnnotationBackgroundSettings fresh;
        return !(s.padding == fresh.padding && s.cornerRadius == fresh.cornerRadius && s.shadow == fresh.shadow &&
                 s.shadowStyle == fresh.shadowStyle && s.alignment == fresh.alignment);
      });
  m_stack->addWidget(frameSection);
}

// The slot holds the inspector's own fill chooser until another view is put there.
void AnnotationEditorInspector::buildFrameFillSlot(QVBoxLayout *frameLayout) {
  m_frameFillSlot = new QWidget;
  auto *fillLayout = new QVBoxLayout(m_frameFillSlot);
  fillLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->addWidget(m_frameFillSlot);
  AnnotationInlineFillPicker::Callbacks fill;
  fill.style = [this] { return m_model.backgroundSettings().style; };
  fill.setStyle = [this](const AnnotationBackgroundStyle &style) {
    editBackground([&](AnnotationBackgroundSettings &s) { s.style = style; });
  };
  fill.rememberedWallpaper = [this] { return m_model.backgroundSettings().customWallpaper; };
  fill.recentWallpapers = [this] { return m_wallpapers.recentWallpapers(); };
  fill.onEditorAction = m_onEditorAction;
  fill.onPickWallpaper = [this] {
    if (onPickWallpaper) onPickWallpaper();
  };
  fill.onPreview = [this](const AnnotationBackgroundStyle &style, bool hovering) {
    m_model.previewBackground(style, hovering);
  };
  m_fillPicker = new AnnotationInlineFillPicker(m_colorPanel, std::move(fill));
  fillLayout->addWidget(m_fillPicker);
}

// Padding, corners, shadow, the shadow's look and the alignment: the controls a frameless look dims.
void AnnotationEditorInspector::buildFrameControls(QVBoxLayout *frameLayout) {
  m_frameControls = new QWidget;
  auto *controls = new QVBoxLayout(m_frameControls);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(10);
  addSlider(controls, tr("Padding"), 0.04, 0.45, inspectorPercentFormat(),
            [](const auto &s) { return s.padding; }, [](auto &s, double v) { s.padding = v; }, false);
  addSlider(controls, tr("Corners"), 0, 0.12, inspectorPercentFormat(),
            [](const auto &s) { return s.cornerRadius; }, [](auto &s, double v) { s.cornerRadius = v; }, false);
  addSlider(controls, tr("Shadow"), 0, 1, inspectorPercentFormat(), [](const auto &s) { return s.shadow; },
            [](auto &s, double v) { s.shadow = v; }, false);
  const QList<QVariant> looks{QVariant::fromValue(AnnotationShadowStyle::soft), QVariant::fromValue(AnnotationShadowStyle::longShadow),
                              QVariant::fromValue(AnnotationShadowStyle::glow), QVariant::fromValue(AnnotationShadowStyle::crisp)};
  auto *shadowLook = new InspectorSegmented(
      looks, [this](const QVariant &o) { return o.value<AnnotationShadowStyle>() == m_model.backgroundSettings().shadowStyle; },
      [this](const QVariant &o) {
        if (m_onEditorAction) m_onEditorAction();
        editBackground([&](AnnotationBackgroundSettings &s) { s.shadowStyle = o.value<AnnotationShadowStyle>(); });
      },
      [](const QVariant &o) { return backgroundTitle(o.value<AnnotationShadowStyle>()); }, 26, true);
  m_backgroundSegments.append(shadowLook);
  controls->addWidget(shadowLook);
  m_shadowLook = shadowLook;
  auto *alignmentRow = new QHBoxLayout;
  alignmentRow->setContentsMargins(0, 0, 0, 0);
  alignmentRow->addWidget(inspectorCaption(tr("Alignment"), m_frameControls));
  alignmentRow->addStretch(1);
  alignmentRow->addSpacing(8);
  m_alignment = new AlignmentPositionPicker(
      [this] { return m_model.backgroundSettings().alignment; },
      [this](AnnotationBackgroundAlignment alignment) {
        editBackground([&](AnnotationBackgroundSettings &s) { s.alignment = alignment; });
      },
      [this] {
        if (m_onEditorAction) m_onEditorAction();
      },
      {16, 12, 3});
  alignmentRow->addWidget(m_alignment);
  controls->addLayout(alignmentRow);
  frameLayout->addWidget(m_frameControls);
}

EditorSection *AnnotationEditorInspector::addFeatureSection(QVBoxLayout *layout, const QString &title, qreal top,
                                                            qreal header, bool rule, const QString &toggleTitle,
                                                            QWidget *content,
                                                            std::function<bool &(AnnotationBackgroundSettings &)> flag) {
  auto *section = new EditorSection(title, std::nullopt, std::nullopt, rule, top, header, 10,
                                    flag(const_cast<AnnotationBackgroundSettings &>(m_model.backgroundSettings())),
                                    toggleTitle, std::nullopt, content);
  connect(section, &EditorSection::flipped, this, [this, flag](bool on) {
    if (m_onEditorAction) m_onEditorAction();
    editBackground([&](AnnotationBackgroundSettings &s) { flag(s) = on; });
  });
  layout->addWidget(section);
  return section;
}

void AnnotationEditorInspector::buildBorderSection(QVBoxLayout *advancedLayout) {
  auto *borderView = new AnnotationScreenshotBorderInspector(
      m_colorPanel, [this] { return m_model.backgroundSettings().border; },
      [this](const AnnotationScreenshotBorderSettings &border) { editBackground([&](auto &s) { s.border = border; }); },
      m_onEditorAction);
  connect(&m_model, &AnnotationEditorModel::changed, borderView, [borderView](Property property) {
    if (property == Property::backgroundSettings) borderView->refresh();
  });
  auto *border = new QWidget;
  (new QVBoxLayout(border))->addWidget(borderView);
  border->layout()->setContentsMargins(0, 0, 0, 8);
  m_border = addFeatureSection(advancedLayout, tr("Border"), 6, 26, true, tr("Enable border"), border,
                               [](AnnotationBackgroundSettings &s) -> bool & { return s.border.isEnabled; });
  addSectionReset(
      m_border, tr("Reset border"),
      [](AnnotationBackgroundSettings &s) {
        s.border = {};
        s.border.isEnabled = true;
      },
      [](const AnnotationBackgroundSettings &s) {
        return s.border.isEnabled && s.border != AnnotationScreenshotBorderSettings{};
      });
}

// Camera: folds away; every write moves an old projection to the current one.
void AnnotationEditorInspector::buildCameraSection(QVBoxLayout *advancedLayout) {
  QWidget *controls = buildCameraControls();
  const bool cameraDefault = m_model.backgroundSettings().camera.isDefault();
  m_camera = new EditorSection(tr("Camera"), std::nullopt, cameraDefault ? tr("Face on") : tr("In perspective"), false,
                               0, 38, 10, std::nullopt, {},
                               m_expanded.contains(AnnotationInspectorAdvancedSection::camera), controls);
  connect(m_camera, &EditorSection::expansionToggled, this, [this](bool expanded) {
    if (expanded)
      m_expanded.insert(AnnotationInspectorAdvancedSection::camera);
    else
      m_expanded.remove(AnnotationInspectorAdvancedSection::camera);
    m_camera->setExpanded(expanded);
    AnnotationInspectorSectionState::saveExpandedSections(m_defaults, m_expanded);
  });
  addSectionReset(
      m_camera, tr("Reset camera"), [](AnnotationBackgroundSettings &s) { s.camera = {}; },
      [](const AnnotationBackgroundSettings &s) { return !s.camera.isDefault(); });
  advancedLayout->addWidget(m_camera);
}

QWidget *AnnotationEditorInspector::buildCameraControls() {
  auto *camera = new QWidget;
  auto *cameraLayout = new QVBoxLayout(camera);
  cameraLayout->setContentsMargins(0, 0, 0, 8);
  cameraLayout->setSpacing(16);
  const auto cameraSlider = [&](const QString &title, double lower, double upper, const InspectorValueFormat &format,
                                double AnnotationCameraSettings::*field) {
    return addSlider(nullptr, title, lower, upper, format,
                     [field](const AnnotationBackgroundSettings &s) { return s.camera.*field; },
                     [field](AnnotationBackgroundSettings &s, double v) {
                       if (s.camera.projectionVersion <= 1) {
                         s.camera.projectionVersion = 2;
                         if (std::abs(s.camera.fieldOfViewDegrees - 45) <= 0.0001) s.camera.fieldOfViewDegrees = 24;
                       }
                       s.camera.*field = v;
                     },
                     true);
  };
  // A titled group of rows; its tooltip explains the whole group.
  const auto group = [&](const QString &title, const QString &help, QList<QWidget *> rows) {
    auto *box = new QWidget(camera);
    box->setObjectName(QStringLiteral("cameraGroup"));
    box->setToolTip(help);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(8);
    boxLayout->addWidget(new InspectorGroupLabel(title));
    for (QWidget *row : rows) boxLayout->addWidget(row);
    cameraLayout->addWidget(box);
  };
  const InspectorValueFormat zoomFormat{1, 2, QStringLiteral("×"), false, 0.01, {QStringLiteral("×"), QStringLiteral("x")}};
  auto *rollHolder = new QWidget;
  rollHolder->setFixedHeight(32);
  group(tr("Camera angle"), tr("Orbit the camera around the card center, then roll the view"),
        {new InspectorFieldPair(
             cameraSlider(tr("Tilt X"), -45, 45, inspectorDegreesFormat(true), &AnnotationCameraSettings::tiltXDegrees),
             cameraSlider(tr("Tilt Y"), -45, 45, inspectorDegreesFormat(true), &AnnotationCameraSettings::tiltYDegrees)),
         new InspectorFieldPair(
             cameraSlider(tr("Roll"), -45, 45, inspectorDegreesFormat(true), &AnnotationCameraSettings::rollDegrees),
             rollHolder)});
  group(tr("Framing"), tr("Use a lower FOV for a calmer lens, then frame with Zoom and Pan"),
        {new InspectorFieldPair(
             cameraSlider(tr("FOV"), 18, 80, inspectorDegreesFormat(false), &AnnotationCameraSettings::fieldOfViewDegrees),
             cameraSlider(tr("Zoom"), 0.4, 2.5, zoomFormat, &AnnotationCameraSettings::zoom)),
         new InspectorFieldPair(
             cameraSlider(tr("Pan X"), -0.5, 0.5, inspectorPercentFormat(0.01, true), &AnnotationCameraSettings::panX),
             cameraSlider(tr("Pan Y"), -0.5, 0.5, inspectorPercentFormat(0.01, true), &AnnotationCameraSettings::panY))});
  group(tr("Card rotation"), tr("Rotate the card around its own horizontal and vertical center axes"),
        {new InspectorFieldPair(
            cameraSlider(tr("Rotate X"), -60, 60, inspectorDegreesFormat(true), &AnnotationCameraSettings::rotationXDegrees),
            cameraSlider(tr("Rotate Y"), -60, 60, inspectorDegreesFormat(true), &AnnotationCameraSettings::rotationYDegrees))});
  return camera;
}

void AnnotationEditorInspector::buildProgressiveBlurSection(QVBoxLayout *advancedLayout) {
  auto *blurView = new AnnotationProgressiveBlurInspector(
      [this] { return m_model.backgroundSettings().progressiveBlur; },
      [this](const AnnotationProgressiveBlurSettings &blur) {
        editBackground([&](auto &s) { s.progressiveBlur = blur; });
      },
      m_onEditorAction);
  connect(&m_model, &AnnotationEditorModel::changed, blurView, [blurView](Property property) {
    if (property == Property::backgroundSettings) blurView->refresh();
  });
  auto *blur = new QWidget;
  (new QVBoxLayout(blur))->addWidget(blurView);
  blur->layout()->setContentsMargins(0, 0, 0, 8);
  m_blur = addFeatureSection(advancedLayout, tr("Progressive Blur"), 0, 38, false, tr("Enable progressive blur"), blur,
                             [](AnnotationBackgroundSettings &s) -> bool & { return s.progressiveBlur.isEnabled; });
  addSectionReset(
      m_blur, tr("Reset progressive blur"),
      [](AnnotationBackgroundSettings &s) {
        s.progressiveBlur = {};
        s.progressiveBlur.isEnabled = true;
      },
      [](const AnnotationBackgroundSettings &s) {
        return s.progressiveBlur.isEnabled && s.progressiveBlur != AnnotationProgressiveBlurSettings{};
      });
}

// Watermark: the text, and its look once the text holds more than blanks.
void AnnotationEditorInspector::buildWatermarkSection(QVBoxLayout *advancedLayout) {
  auto *watermark = new QWidget;
  m_watermarkContent = watermark;
  // Coming on screen without a text, the field takes the keyboard at once.
  watermark->installEventFilter(this);
  auto *watermarkLayout = new QVBoxLayout(watermark);
  watermarkLayout->setContentsMargins(0, 0, 0, 8);
  watermarkLayout->setSpacing(8);
  watermarkLayout->addWidget(buildWatermarkField());
  watermarkLayout->addWidget(buildWatermarkDetails());
  m_watermark = addFeatureSection(advancedLayout, tr("Watermark"), 0, 38, false, tr("Enable watermark"), watermark,
                                  [](AnnotationBackgroundSettings &s) -> bool & { return s.watermark.isEnabled; });
  addSectionReset(
      m_watermark, tr("Reset watermark"),
      [](AnnotationBackgroundSettings &s) {
        s.watermark = {};
        s.watermark.isEnabled = true;
      },
      [](const AnnotationBackgroundSettings &s) {
        return s.watermark.isEnabled && s.watermark != AnnotationWatermarkSettings{};
      });
}

QWidget *AnnotationEditorInspector::buildWatermarkField() {
  m_watermarkText = new QLineEdit(m_model.backgroundSettings().watermark.text);
  m_watermarkText->setPlaceholderText(tr("Watermark text"));
  m_watermarkText->installEventFilter(this);
  connect(m_watermarkText, &QLineEdit::textEdited, this, [this](const QString &text) {
    editBackground([&](auto &s) { s.watermark.text = text; });
  });
  m_watermarkText->setFrame(false);
  m_watermarkText->setFont(Font::inspectorValue());
  m_watermarkText->setAttribute(Qt::WA_MacShowFocusRect, false);
  // The field draws on the inspector's own chrome, in either appearance.
  QPalette palette = m_watermarkText->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, Palette::label().resolve(this));
  m_watermarkText->setPalette(palette);
  // 8 points each side: a frameless line edit keeps 2 of its own.
  m_watermarkText->setTextMargins(6, 0, 6, 0);
  connect(m_watermarkText, &QLineEdit::returnPressed, this, &AnnotationEditorInspector::endWatermarkEditing);
  auto *field = new InspectorField(m_watermarkText, 32, 8);
  m_watermarkClickOutside = new ClickOutsideDetector(field, false, [this] { endWatermarkEditing(); });
  return field;
}

void AnnotationEditorInspector::setWatermarkEditing(bool editing) {
  m_watermarkEditing = editing;
  m_watermarkClickOutside->setEnabled(editing);
}

void AnnotationEditorInspector::endWatermarkEditing() {
  if (!m_watermarkEditing) return;
  setWatermarkEditing(false);
  if (onFocusedFieldChange) onFocusedFieldChange(std::nullopt);
  if (m_watermarkText->hasFocus()) m_watermarkText->clearFocus();
  if (m_onEditorAction) m_onEditorAction();
}

// Density, size, angle, opacity and colour: shown once the text holds more than blanks.
QWidget *AnnotationEditorInspector::buildWatermarkDetails() {
  m_watermarkDetails = new QWidget;
  auto *details = new QVBoxLayout(m_watermarkDetails);
  details->setContentsMargins(0, 0, 0, 0);
  details->setSpacing(8);
  details->addWidget(new InspectorFieldPair(
      addSlider(nullptr, tr("Density"), 2, 10, InspectorValueFormat::integer(),
                [](const auto &s) { return s.watermark.density; }, [](auto &s, double v) { s.watermark.density = v; }, false),
      addSlider(nullptr, tr("Size"), 8, 160, InspectorValueFormat::pixels(),
                [](const auto &s) { return s.watermark.fontSize; }, [](auto &s, double v) { s.watermark.fontSize = v; }, false)));
  details->addWidget(new InspectorFieldPair(
      addSlider(nullptr, tr("Angle"), -90, 90, inspectorDegreesFormat(false),
                [](const auto &s) { return s.watermark.rotationDegrees; },
                [](auto &s, double v) { s.watermark.rotationDegrees = v; }, false),
      addSlider(nullptr, tr("Opacity"), 0, 0.75, inspectorPercentFormat(),
                [](const auto &s) { return s.watermark.opacity; }, [](auto &s, double v) { s.watermark.opacity = v; }, false)));
  details->addWidget(new InspectorRow(
      tr("Color"), new AnnotationSwatchStrip(
                       m_colorPanel, [this] { return swatchMatching(m_model.backgroundSettings().watermark.color); },
                       [this](const AnnotationSwatch &swatch) {
                         // Always opaque: the watermark's own opacity sets how strong it shows.
                         editBackground([&](auto &s) { s.watermark.color = {swatch.red, swatch.green, swatch.blue, 1}; });
                       })));
  return m_watermarkDetails;
}

QString AnnotationEditorInspector::annotationSectionKey() const {
  const auto tool = m_model.inspectedTool();
  return QStringLiteral("%1|%2%3%4%5%6|%7")
      .arg(tool ? enumName(*tool) : QString())
      .arg(int(m_model.isTextStyleAvailable()))
      .arg(int(m_model.isColorStyleAvailable()))
      .arg(int(m_model.isStrokeStyleAvailable()))
      .arg(int(m_model.isDashStyleAvailable()))
      .arg(int(m_model.isRedactionStyleAvailable()))
      .arg(m_model.engine().selectedIds().size() >= 2 ? m_model.engine().selectedIds().size() : 0);
}

void AnnotationEditorInspector::rebuildAnnotationSection() {
  m_annotationKey = annotationSectionKey();
  m_styleRefreshers.clear();
  int index = 1;
  if (m_annotation) {
    index = m_stack->indexOf(m_annotation);
    delete m_annotation;
    m_annotation = nullptr;
  }
  const bool offersStyle = m_model.isTextStyleAvailable() || m_model.isColorStyleAvailable() ||
                           m_model.isStrokeStyleAvailable() || m_model.isDashStyleAvailable() ||
                           m_model.isRedactionStyleAvailable();
  if (!offersStyle) return;
  const auto tool = m_model.inspectedTool();
  m_annotation = new EditorSection(tr("Annotation"), tool ? std::optional(Engine::toolTitle(*tool)) : std::nullopt,
                                   std::nullopt, true, 12, 20, 10, std::nullopt, {}, std::nullopt, buildStyleControls());
  m_annotation->setObjectName(QStringLiteral("annotationSection"));
  m_stack->insertWidget(index, m_annotation);
  refreshStyle();
}

QWidget *AnnotationEditorInspector::buildStyleControls() {
  auto *controls = new QWidget;
  auto *rows = new QVBoxLayout(controls);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(10);
  const auto selected = m_model.engine().selectedIds().size();
  if (selected >= 2) rows->addWidget(inspectorCaption(tr("%n annotations selected", nullptr, int(selected)), controls));
  if (m_model.isTextStyleAvailable()) {
    rows->addWidget(buildTextStyleControls());
    return controls;
  }
  const auto editorAction = [this] {
    if (m_onEditorAction) m_onEditorAction();
  };
  if (m_model.isColorStyleAvailable()) {
    auto *strip = new AnnotationSwatchStrip(m_colorPanel, [this] { return m_model.selectedSwatch(); },
                                            [this, editorAction](const AnnotationSwatch &swatch) {
                                              editorAction();
                                              m_model.setSwatch(swatch);
                                            });
    rows->addWidget(new InspectorRow(tr("Color"), strip));
    m_styleRefreshers.append([strip] { strip->update(); for (QWidget *b : strip->swatchButtons()) b->update(); });
  }
  if (m_model.isStrokeStyleAvailable()) {
    auto *stroke = new InspectorSlider(tr("Stroke"), m_model.strokeWidth(), 1, 14, InspectorValueFormat::integer());
    connect(stroke, &InspectorSlider::valueEdited, this, [this, editorAction](double value) {
      editorAction();
      (void)m_model.setStrokeWidth(std::round(value));
    });
    rows->addWidget(stroke);
    m_styleRefreshers.append([this, stroke] { stroke->setValue(m_model.strokeWidth()); });
  }
  if (m_model.isDashStyleAvailable()) {
    auto *dash = new AnnotationDashPicker([this] { return m_model.dashStyle(); },
                                          [this, editorAction](Engine::DashStyle style) {
                                            editorAction();
                                            m_model.setDashStyle(style);
                                          });
    rows->addWidget(dash);
    m_styleRefreshers.append([dash] {
      dash->update();
      for (QWidget *segment : dash->segments()) segment->update();
    });
  }
  if (m_model.isRedactionStyleAvailable()) {
    auto *strength = new InspectorSlider(tr("Strength"), m_model.redactionDensity(), 0.15, 1.0, inspectorPercentFormat());
    connect(strength, &InspectorSlider::valueEdited, this, [this, editorAction](double value) {
      editorAction();
      (void)m_model.setRedactionDensity(value);
    });
    rows->addWidget(strength);
    m_styleRefreshers.append([this, strength] { strength->setValue(m_model.redactionDensity()); });
  }
  auto *note = inspectorCaption({}, controls);
  note->setWraps(true);
  note->setObjectName(QStringLiteral("toolNote"));
  rows->addWidget(note);
  m_styleRefreshers.append([this, note] {
    const auto text = AnnotationEditorLabels::toolNote(m_model.inspectedTool(), int(m_model.engine().nextNumberedValue()));
    note->setText(text.value_or(QString()));
    note->setVisible(text.has_value());
  });
  return controls;
}

QWidget *AnnotationEditorInspector::buildTextStyleControls() {
  return new AnnotationTextStyleControls(m_model, m_colorPanel);
}

void AnnotationEditorInspector::refreshStyle() {
  for (const auto &refresh : m_styleRefreshers) refresh();
}

void AnnotationEditorInspector::refreshBackground() {
  const AnnotationBackgroundSettings &settings = m_model.backgroundSettings();
  if (m_fillPicker) m_fillPicker->refresh();
  for (const SliderLink &link : m_sliders)
    if (!link.slider->isDragging()) link.slider->setValue(link.get(settings));
  for (InspectorSegmented *segmented : m_backgroundSegments) {
    segmented->update();
    for (QWidget *segment : segmented->segments()) segment->update();
  }
  for (const auto &[button, shown] : m_resets) button->setVisible(shown(settings));
  setDimmed(m_aspect, settings.usesCanvasLayout());
  // Each frame control is dimmed itself: Qt draws no opacity effect inside another.
  const bool framed = settings.requiresCanvasLayout();
  m_frameControls->setEnabled(framed);
  for (QWidget *control : m_frameControls->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (control == m_shadowLook || control == m_alignment) continue;
    setDimmed(control, framed);
  }
  // A look can be chosen before the shadow is raised: faint, still clickable.
  setDimmed(m_shadowLook, framed, (settings.shadow > 0 ? 1.0 : 0.45) * (framed ? 1.0 : 0.4));
  if (framed)
    if (auto *faint = qobject_cast<QGraphicsOpacityEffect *>(m_shadowLook->graphicsEffect()))
      faint->setOpacity(settings.shadow > 0 ? 1.0 : 0.45);
  m_alignment->setUsable(!settings.camera.hasEffect());
  m_alignment->setOuterOpacity(framed ? 1.0 : 0.4);
  m_alignment->refresh();
  m_border->setOn(settings.border.isEnabled);
  m_blur->setOn(settings.progressiveBlur.isEnabled);
  m_watermark->setOn(settings.watermark.isEnabled);
  if (m_camera->noteLabel())
    m_camera->noteLabel()->setText(settings.camera.isDefault() ? tr("Face on") : tr("In perspective"));
  if (m_watermarkText->text() != settings.watermark.text) m_watermarkText->setText(settings.watermark.text);
  m_watermarkDetails->setVisible(!settings.watermark.text.trimmed().isEmpty());
}

void AnnotationEditorInspector::setSlotView(Slot slot, QWidget *view) {
  if (slot == Slot::wallpaperFill) {
    if (m_fillPicker) m_fillPicker->setWallpaperPage(view);
    else delete view;
    return;
  }
  QWidget *holder = slot == Slot::savedStyles ? m_savedStylesSlot : m_frameFillSlot;
  if (slot == Slot::frameFill) m_fillPicker = nullptr;
  auto *layout = static_cast<QVBoxLayout *>(holder->layout());
  while (QLayoutItem *item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (view) layout->addWidget(view);
  holder->setVisible(view != nullptr);
}

void AnnotationEditorInspector::setFocusedField(std::optional<AnnotationEditorFocusedField> field) {
  if (field == AnnotationEditorFocusedField::watermarkText) {
    m_watermarkText->setFocus();
  } else if (m_watermarkText->hasFocus()) {
    m_watermarkText->clearFocus();
  }
}

EditorSection *AnnotationEditorInspector::section(const QString &title) const {
  for (EditorSection *candidate : sections())
    if (candidate->titlePart() && candidate->titlePart()->accessibleName() == title) return candidate;
  return nullptr;
}

QList<EditorSection *> AnnotationEditorInspector::sections() const { return findChildren<EditorSection *>(); }

InspectorResetButton *AnnotationEditorInspector::resetButton(const QString &help) const {
  for (const auto &[button, shown] : m_resets)
    if (button->toolTip() == help) return button;
  return nullptr;
}

void AnnotationEditorInspector::hideEvent(QHideEvent *event) {
  if (m_modelAlive) m_model.setPreviewBackground(std::nullopt);
  QWidget::hideEvent(event);
}

bool AnnotationEditorInspector::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_watermarkText) {
    if (event->type() == QEvent::FocusIn) {
      setWatermarkEditing(true);
      if (onFocusedFieldChange) onFocusedFieldChange(AnnotationEditorFocusedField::watermarkText);
    } else if (event->type() == QEvent::FocusOut && m_watermarkEditing) {
      // A click on another control takes the focus before the click-outside
      // watch sees the press: it ends the editing all the same.
      if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
        endWatermarkEditing();
      } else {
        setWatermarkEditing(false);
        if (onFocusedFieldChange) onFocusedFieldChange(std::nullopt);
      }
    }
  } else if (watched == m_watermarkContent && event->type() == QEvent::Show &&
             m_model.backgroundSettings().watermark.text.trimmed().isEmpty()) {
    m_watermarkText->setFocus(Qt::OtherFocusReason);
    // In a window not yet active the focus arrives with the activation; the field counts as focused now.
    setWatermarkEditing(true);
    if (onFocusedFieldChange) onFocusedFieldChange(AnnotationEditorFocusedField::watermarkText);
  }
  return QWidget::eventFilter(watched, event);
}
