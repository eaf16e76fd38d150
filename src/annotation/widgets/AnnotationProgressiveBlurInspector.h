#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QWidget>

#include <functional>

class AnnotationFocusPositionPad;
class InspectorSegmented;
class InspectorSlider;
class KitLabel;
class SpringAnimator;

// The content of the inspector's progressive blur section: where the blur
// applies, its shape, strength, falloff, the size of the sharp area, the angle
// of a directional band, and the focus position pad. The host owns the
// settings and the section's switch; every change here is one write through
// `setSettings`, preceded by `onEditorAction`.
class AnnotationProgressiveBlurInspector final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kAngleSpacerHeight = 32;

  AnnotationProgressiveBlurInspector(std::function<AnnotationProgressiveBlurSettings()> settings,
                                     std::function<void(const AnnotationProgressiveBlurSettings &)> setSettings,
                                     std::function<void()> onEditorAction, QWidget *parent = nullptr);
  ~AnnotationProgressiveBlurInspector() override;

  // Shows the current settings again (the host calls it after every change).
  void refresh();

  // "50, 50": the position as whole percentages, halves rounded away from zero.
  [[nodiscard]] static QString focusPositionText(QPointF focusPosition);

  [[nodiscard]] InspectorSegmented *edgeModePicker() const { return m_edgeMode; }
  [[nodiscard]] InspectorSegmented *modePicker() const { return m_mode; }
  [[nodiscard]] InspectorSlider *strengthSlider() const { return m_strength; }
  [[nodiscard]] InspectorSlider *falloffSlider() const { return m_falloff; }
  [[nodiscard]] InspectorSlider *focusSlider() const { return m_focus; }
  [[nodiscard]] InspectorSlider *angleSlider() const { return m_angle; }
  [[nodiscard]] QWidget *angleHolder() const { return m_angleHolder; }
  [[nodiscard]] KitLabel *focusPositionLabel() const { return m_positionText; }
  [[nodiscard]] AnnotationFocusPositionPad *focusPad() const { return m_pad; }

private:
  InspectorSlider *makeSlider(const QString &title, double AnnotationProgressiveBlurSettings::*field, double lower,
                              double upper, const struct InspectorValueFormat &format);
  void write(const std::function<void(AnnotationProgressiveBlurSettings &)> &change, bool runsEditorAction = true);
  void showAngle(bool shown, bool animated);

  std::function<AnnotationProgressiveBlurSettings()> m_settings;
  std::function<void(const AnnotationProgressiveBlurSettings &)> m_setSettings;
  std::function<void()> m_onEditorAction;
  InspectorSegmented *m_edgeMode = nullptr;
  InspectorSegmented *m_mode = nullptr;
  InspectorSlider *m_strength = nullptr;
  InspectorSlider *m_falloff = nullptr;
  InspectorSlider *m_focus = nullptr;
  InspectorSlider *m_angle = nullptr;
  QWidget *m_angleHolder = nullptr;
  SpringAnimator *m_angleOpacity = nullptr;
  KitLabel *m_positionText = nullptr;
  AnnotationFocusPositionPad *m_pad = nullptr;
  AnnotationProgressiveBlurMode m_shownMode;
};
