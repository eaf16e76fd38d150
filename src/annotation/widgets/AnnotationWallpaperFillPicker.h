#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/widgets/AnnotationInlineFillPicker.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class AnnotationWallpaperPreviewCache;
class AnnotationWallpaperStore;
class InspectorTile;
class KitButton;
class QGridLayout;
class QVBoxLayout;
class UnsplashBackgroundSection;
class UnsplashBrowser;
struct AnnotationWallpaperPack;

// The wallpaper page of the fill chooser: the recent wallpapers (at most five,
// the current one always among them) with a tile that adds a file, a section
// per downloadable pack, and the photo search. It edits the fill only through
// its callbacks and follows the wallpaper store.
class AnnotationWallpaperFillPicker final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kVisibleRecentWallpapers = 5;
  static constexpr int kFoldedPackWallpapers = 3;

  // The fill chooser's callbacks, and who is told of a chosen wallpaper before the fill changes.
  struct Callbacks : AnnotationInlineFillPicker::Callbacks {
    std::function<void(const AnnotationCustomWallpaper &)> onSelectWallpaper;
  };

  AnnotationWallpaperFillPicker(AnnotationWallpaperStore &store, UnsplashBrowser &browser,
                                AnnotationWallpaperPreviewCache &previews, QList<AnnotationWallpaperPack> packs,
                                Callbacks callbacks, QWidget *parent = nullptr);
  ~AnnotationWallpaperFillPicker() override;

  // The recent grid's wallpapers: the store's list with a usable current
  // wallpaper moved or put first unless it already is among the first five.
  [[nodiscard]] static QList<AnnotationCustomWallpaper> visibleRecentWallpapers(
      const QList<AnnotationCustomWallpaper> &recent, const std::optional<AnnotationCustomWallpaper> &current);
  // Same file after removing "." and ".." components.
  [[nodiscard]] static bool isSameWallpaper(const QUrl &a, const QUrl &b);

  // The fill or the store changed: rebuilds the grids and selection marks.
  void refresh();
  // Runs the choice of a wallpaper, as a tile click or a picked photo does.
  void chooseWallpaper(const AnnotationCustomWallpaper &wallpaper);

  [[nodiscard]] QList<InspectorTile *> recentTiles() const { return m_recentTiles; }
  [[nodiscard]] KitButton *addTile() const { return m_addTile; }
  [[nodiscard]] UnsplashBackgroundSection *unsplashSection() const { return m_unsplash; }
  [[nodiscard]] QWidget *packSection(const QString &packID) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  [[nodiscard]] std::optional<AnnotationCustomWallpaper> currentWallpaper() const;
  InspectorTile *makeWallpaperTile(const AnnotationCustomWallpaper &wallpaper, QWidget *parent);
  void fillGrid(QGridLayout *grid, QWidget *holder, const QList<AnnotationCustomWallpaper> &wallpapers,
                QList<InspectorTile *> &tiles);
  void rebuildPacks();

  AnnotationWallpaperStore &m_store;
  AnnotationWallpaperPreviewCache &m_previews;
  QList<AnnotationWallpaperPack> m_packs;
  Callbacks m_callbacks;
  QSet<QString> m_expandedPackIDs;
  QWidget *m_recentGrid;
  QGridLayout *m_recentLayout;
  QList<InspectorTile *> m_recentTiles;
  KitButton *m_addTile = nullptr;
  QWidget *m_packHolder;
  QVBoxLayout *m_packLayout;
  QHash<QString, QWidget *> m_packSections;
  QHash<QObject *, AnnotationCustomWallpaper> m_tileWallpapers;
  UnsplashBackgroundSection *m_unsplash;
};
