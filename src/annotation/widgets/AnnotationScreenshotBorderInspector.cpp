#include "AnnotationScreenshotBorderInspector.h"

#include "annotation/widgets/AnnotationEditorInspector.h"
#include "ui/InspectorFieldPair.h"
#include "ui/InspectorRow.h"
#include "ui/InspectorSlider.h"
#include "ui/InspectorValueFormat.h"

#include <QVBoxLayout>

AnnotationScreenshotBorderInspector::AnnotationScreenshotBorderInspector(
    AnnotationColorPanelBridge &colorPanel, std::function<AnnotationScreenshotBorderSettings()> settings,
    std::function<void(const AnnotationScreenshotBorderSettings &)> setSettings, std::function<void()> onEditorAction,
    QWidget *parent)
    : QWidget(parent),
      m_settings(std::move(settings)),
      m_setSettings(std::move(setSettings)),
      m_onEditorAction(std::move(onEditorAction)) {
  setObjectName(QStringLiteral("AnnotationScreenshotBorderInspector"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  m_strip = new AnnotationSwatchStrip(colorPanel, [this] { return m_settings().color; },
                                      [this](const Engine::AnnotationSwatch &swatch) {
                                        write([&](AnnotationScreenshotBorderSettings &s) { s.color = swatch; });
                                      });
  column->addWidget(new InspectorRow(tr("Color"), m_strip));
  const QStringList percent{QStringLiteral("%")};
  m_thickness = makeSlider(tr("Thickness"), &AnnotationScreenshotBorderSettings::thickness, 0.002, 0.08,
                           {100, 1, QStringLiteral("%"), false, 0.001, percent});
  m_opacity = makeSlider(tr("Opacity"), &AnnotationScreenshotBorderSettings::opacity, 0, 1,
                         {100, 0, QStringLiteral("%"), false, 0.01, percent});
  column->addWidget(new InspectorFieldPair(m_thickness, m_opacity));
}

AnnotationScreenshotBorderInspector::~AnnotationScreenshotBorderInspector() = default;

InspectorSlider *AnnotationScreenshotBorderInspector::makeSlider(const QString &title,
                                                                 double AnnotationScreenshotBorderSettings::*field,
                                                                 double lower, double upper,
                                                                 const InspectorValueFormat &format) {
  auto *slider = new InspectorSlider(title, m_settings().*field, lower, upper, format);
  connect(slider, &InspectorSlider::valueEdited, this, [this, field](double value) {
    write([&](AnnotationScreenshotBorderSettings &s) { s.*field = value; });
  });
  return slider;
}

void AnnotationScreenshotBorderInspector::write(const std::function<void(AnnotationScreenshotBorderSettings &)> &change) {
  if (m_onEditorAction) m_onEditorAction();
  AnnotationScreenshotBorderSettings settings = m_settings();
  change(settings);
  m_setSettings(settings);
  refresh();
}

void AnnotationScreenshotBorderInspector::refresh() {
  const AnnotationScreenshotBorderSettings settings = m_settings();
  if (!m_thickness->isDragging()) m_thickness->setValue(settings.thickness);
  if (!m_opacity->isDragging()) m_opacity->setValue(settings.opacity);
  m_strip->update();
  for (QWidget *button : m_strip->swatchButtons()) button->update();
}
