#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QWidget>

#include <functional>

class AnnotationColorPanelBridge;
class AnnotationSwatchStrip;
class InspectorSlider;

// The body of the inspector's border section: the colour, thickness and
// opacity of the border around the screenshot card. It edits the border
// through the host's getter and setter, one whole write per change, each
// preceded by `onEditorAction`; whether the border is on is the host's switch.
class AnnotationScreenshotBorderInspector final : public QWidget {
  Q_OBJECT
public:
  AnnotationScreenshotBorderInspector(AnnotationColorPanelBridge &colorPanel,
                                      std::function<AnnotationScreenshotBorderSettings()> settings,
                                      std::function<void(const AnnotationScreenshotBorderSettings &)> setSettings,
                                      std::function<void()> onEditorAction, QWidget *parent = nullptr);
  ~AnnotationScreenshotBorderInspector() override;

  // Shows the current settings again (the host calls it after every change).
  void refresh();

  [[nodiscard]] AnnotationSwatchStrip *colorStrip() const { return m_strip; }
  [[nodiscard]] InspectorSlider *thicknessSlider() const { return m_thickness; }
  [[nodiscard]] InspectorSlider *opacitySlider() const { return m_opacity; }

private:
  InspectorSlider *makeSlider(const QString &title, double AnnotationScreenshotBorderSettings::*field, double lower,
                              double upper, const struct InspectorValueFormat &format);
  void write(const std::function<void(AnnotationScreenshotBorderSettings &)> &change);

  std::function<AnnotationScreenshotBorderSettings()> m_settings;
  std::function<void(const AnnotationScreenshotBorderSettings &)> m_setSettings;
  std::function<void()> m_onEditorAction;
  AnnotationSwatchStrip *m_strip = nullptr;
  InspectorSlider *m_thickness = nullptr;
  InspectorSlider *m_opacity = nullptr;
};
