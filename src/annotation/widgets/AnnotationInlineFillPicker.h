#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QWidget>

#include <functional>
#include <optional>

class AnnotationColorPanelBridge;
class InspectorCustomBackgroundColorTile;
class InspectorSegmented;
class InspectorTile;
class QGridLayout;

// The libraries of background fills.
enum class AnnotationBackgroundFillLibrary { color, gradient, wallpaper };

// The fill chooser at the top of the frame controls: a segmented choice of
// library over the tiles of that library. It edits the fill only through the
// callbacks it is given; hovering a tile previews its fill.
class AnnotationInlineFillPicker final : public QWidget {
  Q_OBJECT
public:
  struct Callbacks {
    std::function<AnnotationBackgroundStyle()> style;
    std::function<void(const AnnotationBackgroundStyle &)> setStyle;
    std::function<std::optional<AnnotationCustomWallpaper>()> rememberedWallpaper;
    // Newest first; the wallpaper library falls back to the first when none is remembered.
    std::function<QList<AnnotationCustomWallpaper>()> recentWallpapers;
    std::function<void()> onEditorAction;
    std::function<void()> onPickWallpaper;
    std::function<void(const AnnotationBackgroundStyle &, bool hovering)> onPreview;
  };
  // A custom colour is chosen in `colorPanel`.
  AnnotationInlineFillPicker(AnnotationColorPanelBridge &colorPanel, Callbacks callbacks, QWidget *parent = nullptr);

  // The library shown: the one picked, else the one of the current fill (none shows gradients).
  [[nodiscard]] AnnotationBackgroundFillLibrary library() const;
  void selectLibrary(AnnotationBackgroundFillLibrary library);
  // After the fill changed elsewhere.
  void refresh();
  // A view shown as the wallpaper library in place of the remembered-wallpaper tiles.
  void setWallpaperPage(QWidget *page);
  [[nodiscard]] QList<InspectorTile *> tiles() const { return m_tiles; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void rebuildTiles();
  InspectorTile *addTile(const QString &title, const AnnotationBackgroundStyle &fill, bool hovers,
                         std::function<void(class QPainter &, const QRectF &)> content);

  AnnotationColorPanelBridge &m_colorPanel;
  Callbacks m_callbacks;
  std::optional<AnnotationBackgroundFillLibrary> m_chosen;
  std::optional<AnnotationBackgroundFillLibrary> m_shown;
  InspectorSegmented *m_libraries;
  QWidget *m_grid;
  QGridLayout *m_gridLayout;
  QList<InspectorTile *> m_tiles;
  QHash<QObject *, AnnotationBackgroundStyle> m_tileFills;
  QWidget *m_wallpaperPage = nullptr;
};

[[nodiscard]] QString fillLibraryTitle(AnnotationBackgroundFillLibrary library);

// The custom colour tile of a fill chooser: a colour picked becomes the solid
// fill, then `afterChange` runs; colours picked after `owner` went are dropped.
[[nodiscard]] InspectorCustomBackgroundColorTile *makeCustomBackgroundColorTile(
    AnnotationColorPanelBridge &colorPanel, const AnnotationInlineFillPicker::Callbacks &callbacks, std::function<void()> afterChange, QWidget *owner,
    QWidget *parent);
