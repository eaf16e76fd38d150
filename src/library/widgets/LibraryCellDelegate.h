#pragma once

#include "library/CaptureLibraryItem.h"

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

class CaptureLibraryIndex;
class CaptureLibraryThumbnails;
class QImage;
class QPainter;

// Draws one cell of the library's collection: a grid tile or a list row with
// its thumbnail, badges, selection look and, during a search, boxes over the
// thumbnail where the recognised text matches. Thumbnails come from the
// application's thumbnail service and are fitted and rounded for their size off the GUI
// thread; a cell whose thumbnail is not ready is repainted when it is.
class LibraryCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit LibraryCellDelegate(CaptureLibraryThumbnails &thumbnails, QObject *parent = nullptr);

  CaptureLibraryLayout layout = CaptureLibraryLayout::grid;
  QStringList searchTokens;
  // Whose analyses give the search matches; none draws no matches.
  const CaptureLibraryIndex *index = nullptr;
  // How far each cell whose selection is changing has come (0 unselected,
  // 1 selected; may overshoot); cells not listed are at rest.
  QHash<QString, double> selectionProgress;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override;

  // `selection` runs from 0 (unselected) to 1 (selected) while the look changes.
  void paintGridTile(QPainter &painter, const QRectF &frame, const CaptureLibraryItem &item, double selection,
                     const QWidget *widget) const;
  void paintListRow(QPainter &painter, const QRectF &frame, const CaptureLibraryItem &item, double selection,
                    bool hovering, const QWidget *widget) const;
  // The thumbnail's frame inside a grid tile.
  [[nodiscard]] static QRectF gridThumbnailRect(const QRectF &frame);

  // Draws the item's thumbnail fitted and centred in `rect`, clipped to a
  // rounded rectangle of `radius`, with a faint border; asks for the picture
  // when it is not cached and repaints `widget` once it arrives.
  static void paintThumbnail(CaptureLibraryThumbnails &thumbnails, QPainter &painter, const QRectF &rect, qreal radius,
                             const CaptureLibraryItem &item, QWidget *widget);
  // The picture `paintThumbnail` draws for a rectangle of `size` at `ratio`:
  // the composed tile, or its ground while the tile is not ready, or for a
  // file that gives no picture its kind's symbol (and for a recording, room
  // given, "I can't read this recording.").
  [[nodiscard]] static QImage thumbnailTile(CaptureLibraryThumbnails &thumbnails, const QSizeF &size, qreal ratio,
                                            qreal radius, const CaptureLibraryItem &item, QWidget *widget);
  // How many thumbnails are being made ready to draw, after their decode.
  [[nodiscard]] static int tilesInPreparation();
  // Cells this delegate drew anew (not copied from their picture) so far.
  [[nodiscard]] int cellsDrawn() const { return m_cellsDrawn; }

private:
  void paintCell(QPainter &painter, const QRectF &frame, const CaptureLibraryItem &item, double selected, bool hovering,
                 QWidget *widget) const;
  [[nodiscard]] QString cellKey(const CaptureLibraryItem &item, QSize pixels, qreal ratio, bool selected, bool hovering,
                                QWidget *widget) const;

  CaptureLibraryThumbnails &m_thumbnails;
  mutable int m_cellsDrawn = 0;
};
