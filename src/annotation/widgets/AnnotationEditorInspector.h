#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationInspectorSectionState.h"
#include "annotation/widgets/AnnotationSwatchStrip.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AnnotationEditorModel;
class AnnotationWallpaperStore;
class EditorSection;
class InspectorSlider;
class InspectorResetButton;
class InspectorSegmented;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class UserDefaults;

// The keyboard focus of the inspector's text fields.
enum class AnnotationEditorFocusedField { watermarkText };

// The annotation window's inspector: one scrolling column of sections that
// edit the style of the tool or the selected shapes and the capture's
// background look. It owns no data: every control reads the window's model
// and writes it; every edit made by a click first runs `onEditorAction`.
// Two slots take views of other parts of the editor: the saved styles at the
// top, and the fill chooser at the top of the "Frame" section, which holds the
// inspector's own chooser until another view is put there. A third takes the
// wallpaper page of the inspector's own fill chooser.
class AnnotationEditorInspector final : public QWidget {
  Q_OBJECT
public:
  enum class Slot { savedStyles, frameFill, wallpaperFill };

  // The frame fill offers the recent files of `wallpapers`; custom colours are
  // chosen in `colorPanel`.
  AnnotationEditorInspector(AnnotationEditorModel &model, UserDefaults &defaults, AnnotationWallpaperStore &wallpapers,
                            AnnotationColorPanelBridge &colorPanel, std::function<void()> onEditorAction,
                            QWidget *parent = nullptr);
  ~AnnotationEditorInspector() override;

  // Puts `view` into a slot in place of what stood there.
  void setSlotView(Slot slot, QWidget *view);

  // The watermark text field reports focus changes here; the window clears it.
  void setFocusedField(std::optional<AnnotationEditorFocusedField> field);
  std::function<void(std::optional<AnnotationEditorFocusedField>)> onFocusedFieldChange;
  // The fill chooser's add-wallpaper tile.
  std::function<void()> onPickWallpaper;

  [[nodiscard]] EditorSection *section(const QString &title) const;
  [[nodiscard]] QList<EditorSection *> sections() const;
  [[nodiscard]] InspectorResetButton *resetButton(const QString &help) const;
  [[nodiscard]] QSet<AnnotationInspectorAdvancedSection> expandedSections() const { return m_expanded; }
  [[nodiscard]] QLineEdit *watermarkField() const { return m_watermarkText; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // A fill previewed under the pointer ends when the inspector leaves the screen.
  void hideEvent(QHideEvent *event) override;

private:
  struct SliderLink;
  // The sections, top to bottom; the annotation section goes in second.
  void buildSections();
  void buildSavedStylesSlot();
  void buildCanvasSection();
  void buildFrameSection();
  void buildFrameFillSlot(QVBoxLayout *frameLayout);
  void buildFrameControls(QVBoxLayout *frameLayout);
  void buildBorderSection(QVBoxLayout *advancedLayout);
  void buildCameraSection(QVBoxLayout *advancedLayout);
  [[nodiscard]] QWidget *buildCameraControls();
  void buildProgressiveBlurSection(QVBoxLayout *advancedLayout);
  void buildWatermarkSection(QVBoxLayout *advancedLayout);
  [[nodiscard]] QWidget *buildWatermarkField();
  [[nodiscard]] QWidget *buildWatermarkDetails();
  // Return or a click outside the field: the field gives up the focus, then the window's editor action runs.
  void endWatermarkEditing();
  void setWatermarkEditing(bool editing);
  // A section switched on and off by `flag`, added to `layout`.
  EditorSection *addFeatureSection(QVBoxLayout *layout, const QString &title, qreal top, qreal header, bool rule,
                                   const QString &toggleTitle, QWidget *content,
                                   std::function<bool &(AnnotationBackgroundSettings &)> flag);
  // A reset button in the section's header, shown while `shown` holds.
  void addSectionReset(EditorSection *section, const QString &title,
                       std::function<void(AnnotationBackgroundSettings &)> reset,
                       std::function<bool(const AnnotationBackgroundSettings &)> shown);
  void rebuildAnnotationSection();
  [[nodiscard]] QWidget *buildStyleControls();
  [[nodiscard]] QWidget *buildTextStyleControls();
  void refreshBackground();
  void refreshStyle();
  void editBackground(const std::function<void(AnnotationBackgroundSettings &)> &change);
  InspectorSlider *addSlider(QVBoxLayout *layout, const QString &title, double lower, double upper,
                             const struct InspectorValueFormat &format,
                             std::function<double(const AnnotationBackgroundSettings &)> get,
                             std::function<void(AnnotationBackgroundSettings &, double)> set, bool runsEditorAction);
  InspectorResetButton *makeResetButton(const QString &title, std::function<void(AnnotationBackgroundSettings &)> reset);
  [[nodiscard]] QString annotationSectionKey() const;

  AnnotationEditorModel &m_model;
  // The window's model goes before the window's child views.
  QPointer<AnnotationEditorModel> m_modelAlive;
  UserDefaults &m_defaults;
  AnnotationWallpaperStore &m_wallpapers;
  AnnotationColorPanelBridge &m_colorPanel;
  std::function<void()> m_onEditorAction;
  QSet<AnnotationInspectorAdvancedSection> m_expanded;

  QScrollArea *m_scroll = nullptr;
  QVBoxLayout *m_stack = nullptr;
  QWidget *m_savedStylesSlot = nullptr;
  QWidget *m_frameFillSlot = nullptr;
  class AnnotationInlineFillPicker *m_fillPicker = nullptr;
  EditorSection *m_annotation = nullptr;
  QString m_annotationKey;
  QList<std::function<void()>> m_styleRefreshers;
  InspectorSegmented *m_aspect = nullptr;
  QWidget *m_frameControls = nullptr;
  InspectorSegmented *m_shadowLook = nullptr;
  class AlignmentPositionPicker *m_alignment = nullptr;
  EditorSection *m_border = nullptr;
  EditorSection *m_camera = nullptr;
  EditorSection *m_blur = nullptr;
  EditorSection *m_watermark = nullptr;
  QWidget *m_watermarkDetails = nullptr;
  QLineEdit *m_watermarkText = nullptr;
  QWidget *m_watermarkContent = nullptr;
  class ClickOutsideDetector *m_watermarkClickOutside = nullptr;
  bool m_watermarkEditing = false;
  QList<SliderLink> m_sliders;
  QList<QPair<InspectorResetButton *, std::function<bool(const AnnotationBackgroundSettings &)>>> m_resets;
  QList<InspectorSegmented *> m_backgroundSegments;
};
