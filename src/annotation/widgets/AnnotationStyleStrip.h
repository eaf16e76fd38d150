#pragma once

#include "annotation/AnnotationBackgroundPresetStore.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class AnnotationDashedAddTile;
class AnnotationWallpaperPreviewCache;
class AnnotationEditorModel;
class InspectorPopover;
class InspectorTile;
class KitButton;
class KitLabel;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QMessageBox;

// The title and message of the alert after a style import or export; a new
// id each time, so the same text shown twice is a new alert.
struct PresetTransferAlert {
  QUuid id = QUuid::createUuid();
  QString title;
  QString message;
};

// The "Styles" strip at the top of the inspector: a miniature of the open
// screenshot in every saved style, then a tile that saves the current look.
// A click applies a style to the screenshot; a tile's menu chooses the style
// for new screenshots, exports or deletes it; the header menu imports style
// files. The styles belong to the shared store; the strip keeps only what is
// on screen. A read-only store (a newer version's) is said so under the
// header, and only applying and exporting stay offered.
class AnnotationStyleStrip final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kCellWidth = 52;
  static constexpr qreal kTileAspect = 52.0 / 38.0;
  static constexpr int kThumbnailPixels = 320;

  AnnotationStyleStrip(AnnotationEditorModel &model, AnnotationBackgroundPresetStore &presetStore,
                       AnnotationWallpaperPreviewCache &wallpaperPreviews, std::function<void()> onEditorAction,
                       QWidget *parent = nullptr);
  ~AnnotationStyleStrip() override;

  using FileChoice = std::function<void(std::optional<QString> path)>;
  using FilesChoice = std::function<void(QStringList paths)>;
  // The file choosers; when empty the toolkit's own dialogs open. An empty
  // choice is a cancelled one.
  std::function<void(QWidget *parent, const QString &proposedName, FileChoice done)> chooseExportDestination;
  std::function<void(QWidget *parent, FilesChoice done)> chooseImportFiles;
  // Shows the change of look that applying a style makes (the window fades its
  // canvas into the new look); when empty the change is made at once.
  std::function<void(const std::function<void()> &change)> showLookChange;

  // Derived marks of one saved style.
  [[nodiscard]] bool isApplied(const AnnotationBackgroundPreset &preset) const;
  [[nodiscard]] bool isActive(const AnnotationBackgroundPreset &preset) const;
  [[nodiscard]] static bool isWallpaperMissing(const AnnotationBackgroundPreset &preset);
  // The screenshot's width over its height, 1.6 while it has no positive size.
  [[nodiscard]] double contentAspect() const;

  // A click on a style's tile: applies it, or offers to delete it when its wallpaper is gone.
  void clickPreset(const QUuid &id);
  void applyPreset(const AnnotationBackgroundPreset &preset);
  // The add tile: opens the "New Style" popover with an empty name.
  void openNameEditor();
  void setDraftName(const QString &name);
  [[nodiscard]] QString draftName() const { return m_draftName; }
  [[nodiscard]] bool canSaveName() const;
  // The warning under the name field, empty when there is none.
  [[nodiscard]] QString nameWarning() const;
  void savePreset();
  [[nodiscard]] bool isNameEditorPresented() const { return m_nameEditor && m_nameEditor->isVisible(); }
  void closeNameEditor();

  void requestDeletion(const AnnotationBackgroundPreset &preset);
  [[nodiscard]] std::optional<AnnotationBackgroundPreset> presetPendingDeletion() const { return m_pendingDeletion; }
  void confirmDeletion();
  void cancelDeletion();

  void exportPreset(const QUuid &id);
  void importPresets();
  // Imports the files in order; each succeeds or fails on its own.
  void importFiles(const QStringList &paths);
  [[nodiscard]] std::optional<PresetTransferAlert> transferAlert() const { return m_transferAlert; }
  void dismissTransferAlert();

  [[nodiscard]] static PresetTransferAlert importAlert(int importedCount, int omittedWallpaperCount,
                                                       const QStringList &failures);
  // The name with slashes, colons and line breaks turned into hyphens between pieces.
  [[nodiscard]] static QString safeFilename(const QString &name);
  // Decodes the whole file upright, at most 320 pixels on its longer side; null on failure.
  [[nodiscard]] static QImage thumbnail(const std::optional<QUrl> &url);

  [[nodiscard]] QImage currentThumbnail() const { return m_thumbnail; }
  // A preset's wallpaper as its tile shows it: decoded in the background,
  // null until then (or when it cannot be read). Asks for it when not yet asked.
  [[nodiscard]] QImage tileWallpaper(const QUrl &file);
  [[nodiscard]] QList<InspectorTile *> tiles() const { return m_tiles; }
  [[nodiscard]] InspectorTile *tile(const QUuid &id) const;
  [[nodiscard]] AnnotationDashedAddTile *addTile() const { return m_addTile; }
  [[nodiscard]] KitButton *headerMenuButton() const { return m_menuButton; }
  // Shown while the store is read-only (a library of a newer version).
  [[nodiscard]] KitLabel *readOnlyNotice() const { return m_readOnlyNotice; }
  // The menus as they would open now (the caller owns them).
  [[nodiscard]] QMenu *makeHeaderMenu(QWidget *parent);
  [[nodiscard]] QMenu *makeTileMenu(const QUuid &id, QWidget *parent);
  [[nodiscard]] QLineEdit *nameField() const { return m_nameField; }

Q_SIGNALS:
  void thumbnailChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void rebuild();
  void refreshMarks();
  void reloadThumbnail();
  void refreshNameEditor();
  void showTransferAlert(PresetTransferAlert alert);
  [[nodiscard]] QWidget *makeCell(const AnnotationBackgroundPreset &preset);

  AnnotationEditorModel &m_model;
  AnnotationBackgroundPresetStore &m_store;
  AnnotationWallpaperPreviewCache &m_wallpaperPreviews;
  std::function<void()> m_onEditorAction;
  QImage m_thumbnail;
  std::optional<QUrl> m_thumbnailSource;
  quint64 m_thumbnailGeneration = 0;
  QHash<QString, QImage> m_tileWallpapers;  // by file; a null image while it decodes
  quint64 m_tileWallpaperGeneration = 0;
  QString m_draftName;
  std::optional<AnnotationBackgroundPreset> m_pendingDeletion;
  quint64 m_deletionGeneration = 0;
  std::optional<PresetTransferAlert> m_transferAlert;

  KitButton *m_menuButton = nullptr;
  KitLabel *m_readOnlyNotice = nullptr;
  class QScrollArea *m_scroll = nullptr;
  QWidget *m_row = nullptr;
  QHBoxLayout *m_rowLayout = nullptr;
  QList<QWidget *> m_cells;
  QList<InspectorTile *> m_tiles;
  QHash<InspectorTile *, QUuid> m_tileIDs;
  QHash<QUuid, KitLabel *> m_nameLabels;
  QHash<QUuid, QWidget *> m_activeDots;
  AnnotationDashedAddTile *m_addTile = nullptr;
  QPointer<QWidget> m_nameEditor;
  InspectorPopover *m_namePopover = nullptr;
  QLineEdit *m_nameField = nullptr;
  KitLabel *m_nameWarning = nullptr;
  class QLabel *m_nameWarningIcon = nullptr;
  QWidget *m_nameWarningRow = nullptr;
  QPointer<QMessageBox> m_deleteBox;
  QPointer<QMessageBox> m_alertBox;
};
