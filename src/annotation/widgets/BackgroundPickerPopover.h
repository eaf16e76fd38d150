#pragma once

#include "annotation/widgets/InspectorBackgroundFillPicker.h"

#include <QWidget>

class KitButton;
class QScrollArea;

// The body of the "More backgrounds" popover: a "Background" header with a
// "None" button while there is a fill, over the full fill chooser in a
// scroll area. Hiding it ends any hover preview.
class BackgroundPickerPopover final : public QWidget {
  Q_OBJECT
public:
  static constexpr QSize kSize{320, 520};

  struct Callbacks : InspectorBackgroundFillPicker::Callbacks {
    // No hover preview may remain.
    std::function<void()> onEndPreview;
  };

  BackgroundPickerPopover(const AnnotationBackgroundPickerCollaborators &sources, QList<AnnotationWallpaperPack> packs,
                          Callbacks callbacks, QWidget *parent = nullptr);

  // The fill changed: shows or hides "None" and moves the selection marks.
  void refresh();

  [[nodiscard]] KitButton *noneButton() const { return m_none; }
  [[nodiscard]] InspectorBackgroundFillPicker *picker() const { return m_picker; }
  [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  Callbacks m_callbacks;
  KitButton *m_none;
  QScrollArea *m_scroll;
  InspectorBackgroundFillPicker *m_picker;
};
