#pragma once

#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/widgets/BackgroundPickerPopover.h"

#include <QPointer>
#include <QWidget>

class InspectorTile;

// A row of the first gradients and a "More backgrounds" tile that opens the
// full chooser in a popover beside it. It edits the fill only through its
// callbacks.
class InspectorFillSwatchRow final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kSwatchCount = 7;
  static constexpr int kColumns = 8;

  struct Callbacks {
    std::function<AnnotationBackgroundStyle()> style;
    std::function<void(const AnnotationBackgroundStyle &)> setStyle;
    std::function<void()> onEditorAction;
    std::function<void()> onPickWallpaper;
    std::function<void(const AnnotationBackgroundStyle &, bool hovering)> onPreview;
    std::function<void()> onEndPreview;
  };

  // How the "More backgrounds" tile looks for a fill.
  struct MoreTileLook {
    bool selected = false;
    // What the tile draws under its ellipsis.
    AnnotationBackgroundStyle swatch;
    // White on a fill of its own, else the secondary label colour.
    bool whiteEllipsis = false;
    qreal shadowOpacity = 0;
    bool operator==(const MoreTileLook &) const = default;
  };

  InspectorFillSwatchRow(const AnnotationBackgroundPickerCollaborators &sources, QList<AnnotationWallpaperPack> packs,
                         Callbacks callbacks, QWidget *parent = nullptr);

  // The first seven built-in gradients, or all of them when there are fewer.
  [[nodiscard]] static QList<AnnotationBackgroundGradient> swatches(const QList<AnnotationBackgroundGradient> &presets);
  [[nodiscard]] static MoreTileLook moreTileLook(const AnnotationBackgroundStyle &style,
                                                 const QList<AnnotationBackgroundGradient> &swatches);

  // The fill changed elsewhere: moves the selection marks.
  void refresh();

  [[nodiscard]] QList<InspectorTile *> swatchTiles() const { return m_swatchTiles; }
  [[nodiscard]] InspectorTile *moreTile() const { return m_more; }
  [[nodiscard]] bool isPickerPresented() const { return m_popup && m_popup->isVisible(); }
  // The open popover, if any; it lives in a popup window of this row.
  [[nodiscard]] BackgroundPickerPopover *popover() const { return m_popover; }
  void presentPicker();
  void dismissPicker();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  AnnotationBackgroundPickerCollaborators m_sources;
  QList<AnnotationWallpaperPack> m_packs;
  Callbacks m_callbacks;
  QList<AnnotationBackgroundGradient> m_swatches;
  QList<InspectorTile *> m_swatchTiles;
  InspectorTile *m_more;
  class AnnotationCustomWallpaperPreview *m_moreWallpaper;
  QPointer<QWidget> m_popup;
  QPointer<BackgroundPickerPopover> m_popover;
};
