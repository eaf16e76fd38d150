#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QWidget>

#include <functional>
#include <vector>

class AnnotationColorPanelBridge;
class InspectorSegmented;
class InspectorSlider;
class InspectorTile;
class InspectorToggleRow;
class KitButton;
class QPlainTextEdit;
class RecordingStudioModel;
class StudioOverlayColorRow;
class StudioTextEffectTile;

// The body of a text overlay's page: its words, font family, size, weight,
// colour, background box and, folded at the end, its enter and exit
// animations. Every control copies the overlay, changes one field and hands
// the copy to the model's text edit under the control's undo name; the pane
// follows the overlay as the model stores it. Which animation side shows and
// whether the animation section is unfolded are the pane's own state.
class StudioTextInspectorControls final : public QWidget {
  Q_OBJECT
public:
  enum class Side { enter, exit };
  [[nodiscard]] static QString title(Side side);
  [[nodiscard]] static QString shortTitle(RecordingTextAnimation::Ease ease);
  // "In: Fade · Out: Appear".
  [[nodiscard]] static QString animationSummary(const RecordingTextOverlay &text);

  // Custom colours are chosen in `colorPanel`.
  StudioTextInspectorControls(RecordingStudioModel &model, const RecordingTextOverlay &text,
                              AnnotationColorPanelBridge &colorPanel, QWidget *parent = nullptr);

  [[nodiscard]] const RecordingTextOverlay &text() const { return m_text; }
  [[nodiscard]] Side side() const { return m_side; }
  void setSide(Side side);
  [[nodiscard]] bool isAnimationExpanded() const { return m_isAnimationExpanded; }
  void setAnimationExpanded(bool expanded);
  // The animation the section edits: the side's.
  [[nodiscard]] const RecordingTextAnimation &currentAnimation() const;

  // The controls, for the window's tests.
  [[nodiscard]] QPlainTextEdit *wordsField() const { return m_words; }
  [[nodiscard]] const std::vector<InspectorTile *> &fontTiles() const { return m_fontTiles; }
  [[nodiscard]] InspectorSlider *sizeSlider() const { return m_size; }
  [[nodiscard]] InspectorToggleRow *boldRow() const { return m_bold; }
  [[nodiscard]] StudioOverlayColorRow *colorRow() const { return m_color; }
  [[nodiscard]] InspectorToggleRow *backgroundRow() const { return m_background; }
  [[nodiscard]] StudioOverlayColorRow *backgroundColorRow() const { return m_backgroundColor; }
  [[nodiscard]] KitButton *animationHeader() const { return m_animationHeader; }
  [[nodiscard]] QWidget *animationDetails() const { return m_animationDetails; }
  [[nodiscard]] InspectorSegmented *sidePicker() const { return m_sidePicker; }
  [[nodiscard]] const std::vector<StudioTextEffectTile *> &effectTiles() const { return m_effectTiles; }
  [[nodiscard]] InspectorSegmented *unitPicker() const { return m_unitPicker; }
  [[nodiscard]] InspectorSegmented *orderPicker() const { return m_orderPicker; }
  [[nodiscard]] InspectorSlider *durationSlider() const { return m_duration; }
  [[nodiscard]] InspectorSlider *staggerSlider() const { return m_stagger; }
  [[nodiscard]] QWidget *timingPair() const { return m_timing; }
  [[nodiscard]] InspectorSegmented *easePicker() const { return m_easePicker; }

private:
  void edit(const std::function<void(RecordingTextOverlay &)> &change, const QString &actionName);
  void editAnimation(const std::function<void(RecordingTextAnimation &)> &change);
  QWidget *makeWords();
  QWidget *makeFonts();
  QWidget *makeLook();
  QWidget *makeAnimation();
  void follow();
  void present();

  RecordingStudioModel &m_model;
  AnnotationColorPanelBridge &m_colorPanel;
  RecordingTextOverlay m_text;
  Side m_side = Side::enter;
  bool m_isAnimationExpanded = false;

  QPlainTextEdit *m_words = nullptr;
  std::vector<InspectorTile *> m_fontTiles;
  InspectorSlider *m_size = nullptr;
  InspectorToggleRow *m_bold = nullptr;
  StudioOverlayColorRow *m_color = nullptr;
  InspectorToggleRow *m_background = nullptr;
  StudioOverlayColorRow *m_backgroundColor = nullptr;
  KitButton *m_animationHeader = nullptr;
  QWidget *m_animationDetails = nullptr;
  InspectorSegmented *m_sidePicker = nullptr;
  std::vector<StudioTextEffectTile *> m_effectTiles;
  InspectorSegmented *m_unitPicker = nullptr;
  InspectorSegmented *m_orderPicker = nullptr;
  InspectorSlider *m_duration = nullptr;
  InspectorSlider *m_stagger = nullptr;
  QWidget *m_timing = nullptr;
  InspectorSegmented *m_easePicker = nullptr;
};
