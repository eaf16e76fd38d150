#pragma once

#include "annotation/widgets/AnnotationEditorCollaborators.h"
#include "annotation/widgets/AnnotationWallpaperFillPicker.h"

#include <QHash>
#include <QWidget>

#include <optional>

class AnnotationEditorModel;
class InspectorCustomBackgroundColorTile;
class InspectorTile;
struct AnnotationWallpaperPack;

// The full chooser of a background fill: the colour grid, the gradient grid
// and the wallpaper page, or only one of them. It edits the fill only through
// its callbacks and reports hovering a colour or gradient tile.
class InspectorBackgroundFillPicker final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kSwatchColumns = 8;

  using Callbacks = AnnotationWallpaperFillPicker::Callbacks;

  InspectorBackgroundFillPicker(const AnnotationBackgroundPickerCollaborators &sources,
                                QList<AnnotationWallpaperPack> packs, std::optional<AnnotationBackgroundFillLibrary> only,
                                Callbacks callbacks, QWidget *parent = nullptr);

  // The picker over a window's model: a choice becomes the fill, a chosen
  // wallpaper also the remembered one; hovering previews.
  [[nodiscard]] static InspectorBackgroundFillPicker *forModel(const AnnotationBackgroundPickerCollaborators &sources,
                                                               AnnotationEditorModel &model,
                                                               std::optional<AnnotationBackgroundFillLibrary> only,
                                                               std::function<void()> onEditorAction,
                                                               std::function<void()> onPickWallpaper);

  // The fill changed elsewhere: moves the selection marks.
  void refresh();

  // The groups shown, in order.
  [[nodiscard]] QList<AnnotationBackgroundFillLibrary> libraries() const { return m_libraries; }
  [[nodiscard]] QList<InspectorTile *> colorTiles() const { return m_colorTiles; }
  [[nodiscard]] QList<InspectorTile *> gradientTiles() const { return m_gradientTiles; }
  [[nodiscard]] InspectorCustomBackgroundColorTile *customColorTile() const { return m_customColor; }
  [[nodiscard]] AnnotationWallpaperFillPicker *wallpaperPicker() const { return m_wallpapers; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *makeSwatchGroup(AnnotationColorPanelBridge &colorPanel, AnnotationBackgroundFillLibrary library);
  InspectorTile *makeFillTile(const QString &title, const AnnotationBackgroundStyle &fill, QWidget *parent);

  Callbacks m_callbacks;
  QList<AnnotationBackgroundFillLibrary> m_libraries;
  QList<InspectorTile *> m_colorTiles;
  QList<InspectorTile *> m_gradientTiles;
  InspectorCustomBackgroundColorTile *m_customColor = nullptr;
  AnnotationWallpaperFillPicker *m_wallpapers = nullptr;
  QHash<QObject *, AnnotationBackgroundStyle> m_tileFills;
};
