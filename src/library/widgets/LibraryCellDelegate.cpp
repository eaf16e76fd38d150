#include "LibraryCellDelegate.h"

#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryPresentation.h"
#include "library/CaptureLibrarySearch.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/LibraryDate.h"
#include "library/widgets/LibraryCollectionView.h"
#include "platform/FutureContinuation.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QAbstractItemView>
#include <QCache>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextStream>
#include <QThreadPool>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// `color` at `amount` of its strength.
QColor cellFaded(QColor color, double amount) {
  color.setAlphaF(float(color.alphaF() * std::clamp(amount, 0.0, 1.0)));
  return color;
}

// From `from` at 0 to `to` at 1.
QColor cellMixed(const QColor &from, const QColor &to, double amount) {
  const float t = float(std::clamp(amount, 0.0, 1.0));
  const auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                          mix(from.alphaF(), to.alphaF()));
}

constexpr qreal kCellThumbnailRatio = 1.45;
constexpr int kCellHighlightLimit = 24;

// The widgets waiting for a thumbnail, by thumbnail key; one request per key.
QHash<QString, QList<QPointer<QWidget>>> &cellThumbnailWaiters() {
  static QHash<QString, QList<QPointer<QWidget>>> waiters;
  return waiters;
}

// Thumbnails as a cell draws them (fitted, on their placeholder ground, rounded
// and edged), by key and look; costs in KiB (48 MiB in all). Drawing one is a
// plain copy of pixels: the raster engine hands clipped fills of many spans to
// its worker threads and waits for them, which a scrolling frame cannot afford.
QCache<QString, QImage> &cellTiles() {
  static QCache<QString, QImage> cache(48 * 1024);
  return cache;
}

// Whole cells at rest as drawn (thumbnail, badges, texts, selection look), by
// everything they show; costs in KiB (32 MiB in all).
QCache<QString, QImage> &cellPictures() {
  static QCache<QString, QImage> cache(32 * 1024);
  return cache;
}

// The cells waiting for a tile being composed, by tile key; one job per key.
QHash<QString, QList<QPointer<QWidget>>> &cellTileWaiters() {
  static QHash<QString, QList<QPointer<QWidget>>> waiters;
  return waiters;
}

QThreadPool &cellTilePool() {
  static QThreadPool *pool = [] {
    auto *threads = new QThreadPool;
    threads->setMaxThreadCount(2);
    return threads;
  }();
  return *pool;
}

// How a tile looks apart from its picture.
struct CellTileLook {
  QSize pixels;
  qreal ratio = 1.0;
  qreal radius = 0.0;
  QColor ground;
  QColor edge;

  [[nodiscard]] QString key() const {
    return QStringLiteral("%1x%2/%3/%4/%5/%6")
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(ratio)
        .arg(radius)
        .arg(ground.rgba())
        .arg(edge.rgba());
  }
};

QPainterPath cellRounded(const QRectF &rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// The tile of `look` with `source` fitted and centred in it, or only its ground without one.
QImage cellComposedTile(const QImage *source, const CellTileLook &look) {
  QImage tile(look.pixels, QImage::Format_ARGB32_Premultiplied);
  tile.setDevicePixelRatio(look.ratio);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF rect(QPointF(0, 0), QSizeF(look.pixels) / look.ratio);
  painter.setClipPath(cellRounded(rect, look.radius));
  painter.fillRect(rect, look.ground);
  if (source && !source->isNull()) {
    QSizeF size = source->size();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
    const QSize pixels = (size * look.ratio).toSize();
    // Smooth scaling of palette and one-bit pictures gives noise: they are scaled in full colour.
    const QImage colour = source->depth() >= 24 ? *source : source->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    painter.drawImage(target, colour.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  painter.setClipping(false);
  painter.setPen(QPen(look.edge, 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(cellRounded(rect.adjusted(0.25, 0.25, -0.25, -0.25), look.radius));
  return tile;
}

// The tile of a capture whose file gives no picture: its kind's symbol and,
// where there is room, what went wrong, on the tile's ground.
struct CellPlaceholder {
  QString symbol;
  QString text;
  QColor symbolColour;
  QColor textColour;
};

QImage cellPlaceholderTile(const CellTileLook &look, const CellPlaceholder &placeholder) {
  QImage tile = cellComposedTile(nullptr, look);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF rect(QPointF(0, 0), QSizeF(look.pixels) / look.ratio);
  const QFont font = Font::dsCaption();
  const bool hasRoom = !placeholder.text.isEmpty() && rect.width() >= 100 && rect.height() >= 70;
  const qreal symbolSize = std::min<qreal>(17, rect.height() * 0.45);
  if (!hasRoom) {
    SymbolImage::paint(painter, placeholder.symbol, rect.center(), symbolSize, placeholder.symbolColour);
    return tile;
  }
  const QRectF textRect(rect.left() + 8, rect.center().y() + 4, rect.width() - 16, rect.height() / 2 - 8);
  SymbolImage::paint(painter, placeholder.symbol, QPointF(rect.center().x(), rect.center().y() - 12), symbolSize,
                     placeholder.symbolColour);
  painter.setFont(font);
  painter.setPen(placeholder.textColour);
  painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, placeholder.text);
  return tile;
}

QString cellElided(const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode = Qt::ElideRight) {
  return QFontMetricsF(font).elidedText(text, mode, width);
}

// The short date of a capture, kept by its id until the minute turns (a
// capture's creation never changes): judging "today" and even reading a local
// time's instant ask the system for its time zone, which reads the zone files,
// too slow for every cell of every frame. Days and zone offsets change only on
// whole minutes.
QString cellShortDate(const CaptureLibraryItem &item) {
  static QHash<QString, QString> texts;
  static qint64 validUntil = 0;
  static QDateTime now;
  const qint64 seconds = QDateTime::currentSecsSinceEpoch();
  if (seconds >= validUntil) {
    texts.clear();
    validUntil = (seconds / 60 + 1) * 60;
    now = QDateTime::currentDateTime();
  }
  auto found = texts.constFind(item.id);
  if (found == texts.cend()) found = texts.insert(item.id, LibraryDate::shortText(item.createdAt, now));
  return *found;
}

QString cellByteCount(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

}  // namespace

QSize LibraryCellDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
  return layout == CaptureLibraryLayout::grid ? QSize(170, 160) : QSize(400, 42);
}

void LibraryCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const auto *model = qobject_cast<const CaptureLibraryItemsModel *>(index.model());
  const CaptureLibraryItem *item = model ? model->item(index.row()) : nullptr;
  if (!item) return;
  const bool isSelected = option.state.testFlag(QStyle::State_Selected);
  const auto progress = selectionProgress.constFind(item->id);
  const double selected = std::clamp(progress != selectionProgress.cend() ? *progress : (isSelected ? 1.0 : 0.0), 0.0, 1.0);
  const bool hovering = layout == CaptureLibraryLayout::list && option.state.testFlag(QStyle::State_MouseOver);
  auto *widget = const_cast<QWidget *>(option.widget);
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QSize pixels = (QSizeF(option.rect.size()) * ratio).toSize();
  // A cell at rest is drawn once into a picture and copied from then on:
  // windows moved over the library repaint it without laying out text again.
  // Cells in motion and search matches are drawn as they are.
  const bool cached = progress == selectionProgress.cend() && (searchTokens.isEmpty() || !this->index) && !pixels.isEmpty();
  if (!cached) {
    ++m_cellsDrawn;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCell(*painter, option.rect, *item, selected, hovering, widget);
    painter->restore();
    return;
  }
  const QString key = cellKey(*item, pixels, ratio, selected > 0, hovering, widget);
  QImage cell;
  if (const QImage *ready = cellPictures().object(key)) {
    cell = *ready;
  } else {
    ++m_cellsDrawn;
    cell = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    cell.setDevicePixelRatio(ratio);
    cell.fill(Qt::transparent);
    {
      QPainter picture(&cell);
      picture.setRenderHint(QPainter::Antialiasing);
      picture.translate(-QPointF(option.rect.topLeft()));
      paintCell(picture, option.rect, *item, selected, hovering, widget);
    }
    // A cell whose thumbnail is still coming is drawn again once it is there, under another key.
    cellPictures().insert(key, new QImage(cell), int(std::max<qint64>(1, cell.sizeInBytes() / 1024)));
  }
  painter->drawImage(option.rect.topLeft(), cell);
}

void LibraryCellDelegate::paintCell(QPainter &painter, const QRectF &frame, const CaptureLibraryItem &item, double selected,
                                    bool hovering, QWidget *widget) const {
  if (layout == CaptureLibraryLayout::grid)
    paintGridTile(painter, frame, item, selected, widget);
  else
    paintListRow(painter, frame, item, selected, hovering, widget);
}

QString LibraryCellDelegate::cellKey(const CaptureLibraryItem &item, QSize pixels, qreal ratio, bool selected,
                                     bool hovering, QWidget *widget) const {
  // Everything the cell shows: the thumbnail by the picture drawn for it now
  // (its ground until the tile is ready), the texts, the badges and the look.
  const QRectF thumb = layout == CaptureLibraryLayout::grid
                           ? gridThumbnailRect(QRectF(QPointF(0, 0), QSizeF(pixels) / ratio))
                           : QRectF(0, 0, 44, 30);
  const qint64 tile = thumbnailTile(m_thumbnails, thumb.size(), ratio, layout == CaptureLibraryLayout::grid ? 10 : 5, item, widget).cacheKey();
  QString key;
  QTextStream out(&key);
  out << int(layout) << '/' << pixels.width() << 'x' << pixels.height() << '@' << ratio << '/' << tile << '/'
      << (selected ? 's' : '-') << (hovering ? 'h' : '-') << (item.capturedText ? 't' : '-') << (item.hasDraft ? 'd' : '-')
      << (item.isVideo ? item.durationText() : QString()) << '/' << Palette::label().resolve(widget).rgba() << '/'
      << Palette::libraryGround().resolve(widget).rgba() << '/' << Palette::accent().resolve(widget).rgba() << '/'
      << item.id << '/' << item.name << '/' << cellShortDate(item);
  if (layout == CaptureLibraryLayout::list)
    out << '/' << item.kindTitle() << '/' << (item.source ? item.source->appName : QString()) << '/' << item.byteCount;
  return key;
}

QRectF LibraryCellDelegate::gridThumbnailRect(const QRectF &frame) {
  const qreal width = frame.width() - 12;
  return QRectF(frame.left() + 6, frame.top() + 6, width, std::round(width / kCellThumbnailRatio));
}

LibraryCellDelegate::LibraryCellDelegate(CaptureLibraryThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent), m_thumbnails(thumbnails) {}

void LibraryCellDelegate::paintThumbnail(CaptureLibraryThumbnails &thumbnails, QPainter &painter, const QRectF &rect,
                                         qreal radius, const CaptureLibraryItem &item, QWidget *widget) {
  const QImage tile = thumbnailTile(thumbnails, rect.size(),
                                    painter.device() ? painter.device()->devicePixelRatioF() : 1.0, radius, item, widget);
  if (!tile.isNull()) painter.drawImage(rect.topLeft(), tile);
}

QImage LibraryCellDelegate::thumbnailTile(CaptureLibraryThumbnails &thumbnails, const QSizeF &size, qreal ratio,
                                          qreal radius, const CaptureLibraryItem &item, QWidget *widget) {
  CellTileLook look;
  look.ratio = ratio;
  look.pixels = (size * look.ratio).toSize();
  if (look.pixels.isEmpty()) return {};
  look.radius = radius;
  look.ground = Palette::hoverFill().resolve(widget);
  look.edge = Palette::label().resolve(widget);
  look.edge.setAlphaF(0.12);
  const QString lookKey = look.key();
  auto &tiles = cellTiles();
  const auto image = thumbnails.cached(item.thumbnailKey);
  QImage tile;
  if (image && !image->isNull()) {
    // Composed off this thread; the cell shows its ground until the tile is there.
    const QString key = item.thumbnailKey + QLatin1Char('@') + lookKey;
    if (const QImage *ready = tiles.object(key)) {
      tile = *ready;
    } else {
      auto &waiting = cellTileWaiters()[key];
      const bool first = waiting.isEmpty();
      if (widget && !waiting.contains(widget)) waiting.push_back(widget);
      if (first) {
        FutureContinuation::whenReady(
            QtConcurrent::run(&cellTilePool(), [source = *image, look] { return cellComposedTile(&source, look); }),
            &thumbnails, [key](const QImage &composed) {
              cellTiles().insert(key, new QImage(composed), int(std::max<qint64>(1, composed.sizeInBytes() / 1024)));
              for (const QPointer<QWidget> &waiter : cellTileWaiters().take(key)) {
                if (waiter) waiter->update();
              }
            });
      }
    }
  } else if (!image && thumbnails.isUnreadable(item.thumbnailKey)) {
    CellPlaceholder placeholder;
    placeholder.symbol = item.isVideo ? QStringLiteral("video") : QStringLiteral("photo");
    if (item.isVideo) placeholder.text = tr("I can't read this recording.");
    placeholder.symbolColour = Palette::tertiaryLabel().resolve(widget);
    placeholder.textColour = Palette::secondaryLabel().resolve(widget);
    const QString key = QStringLiteral("unreadable/%1/%2/%3@").arg(placeholder.symbol).arg(placeholder.symbolColour.rgba())
                            .arg(placeholder.textColour.rgba()) + lookKey;
    if (const QImage *ready = tiles.object(key)) {
      tile = *ready;
    } else {
      tile = cellPlaceholderTile(look, placeholder);
      tiles.insert(key, new QImage(tile), int(std::max<qint64>(1, tile.sizeInBytes() / 1024)));
    }
  } else if (!image && widget && !item.thumbnailKey.isEmpty()) {
    auto &waiting = cellThumbnailWaiters()[item.thumbnailKey];
    const bool first = waiting.isEmpty();
    if (!waiting.contains(widget)) waiting.push_back(widget);
    if (first) {
      const QString key = item.thumbnailKey;
      thumbnails.request(item, &thumbnails, [key](const QImage &) {
        for (const QPointer<QWidget> &waiter : cellThumbnailWaiters().take(key)) {
          if (waiter) waiter->update();
        }
      });
    }
  }
  if (tile.isNull()) {
    const QString groundKey = QStringLiteral("ground@") + lookKey;
    if (const QImage *ground = tiles.object(groundKey)) {
      tile = *ground;
    } else {
      tile = cellComposedTile(nullptr, look);
      tiles.insert(groundKey, new QImage(tile), int(std::max<qint64>(1, tile.sizeInBytes() / 1024)));
    }
  }
  return tile;
}

int LibraryCellDelegate::tilesInPreparation() { return int(cellTileWaiters().size()); }

void LibraryCellDelegate::paintGridTile(QPainter &painter, const QRectF &frame, const CaptureLibraryItem &item,
                                        double selected, const QWidget *constWidget) const {
  auto *widget = const_cast<QWidget *>(constWidget);
  if (selected > 0) painter.fillPath(cellRounded(frame, 16), cellFaded(Palette::fill().resolve(widget), selected));
  const QRectF thumb = gridThumbnailRect(frame);
  paintThumbnail(m_thumbnails, painter, thumb, 10, item, widget);

  // Search matches over the image.
  if (!searchTokens.isEmpty() && index) {
    const auto &analyses = index->analyses();
    if (const auto found = analyses.constFind(item.id); found != analyses.cend()) {
      const auto boxes = CaptureLibrarySearch::highlights(found->lines, searchTokens, kCellHighlightLimit);
      if (!boxes.empty()) {
        painter.save();
        painter.setClipPath(cellRounded(thumb, 10));
        const QRectF fitted = CaptureLibraryPresentation::fittedImageRect(item, thumb.size()).translated(thumb.topLeft());
        QColor fill = Palette::highlight().resolve(widget);
        const QColor stroke = fill;
        fill.setAlphaF(0.28);
        for (const QRectF &unit : boxes) {
          const QRectF box = CaptureLibraryPresentation::matchBox(unit, fitted);
          painter.setPen(QPen(stroke, 1));
          painter.setBrush(fill);
          painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        }
        painter.restore();
      }
    }
  }

  const QColor badge = Palette::badge().resolve(widget);
  const QColor onBadge = Palette::onBadge().resolve(widget);
  // Status badges at the top leading corner: text first, then unsaved edits.
  qreal x = thumb.left() + 7;
  const qreal y = thumb.top() + 7;
  if (item.capturedText) {
    const QFont font = Font::system(11, QFont::DemiBold);
    const qreal width = 5 + SymbolImage::rowWidth(QStringLiteral("text.viewfinder"), 10, tr("Text"), font, 4) + 7;
    const QRectF rect(x, y, width, 20);
    painter.fillPath(cellRounded(rect, 6), badge);
    SymbolImage::paintRow(painter, rect.adjusted(5, 0, -7, 0), QStringLiteral("text.viewfinder"), 10, QFont::DemiBold,
                          tr("Text"), font, onBadge, 4);
    x += width + 4;
  }
  if (item.hasDraft) {
    const QRectF rect(x, y, 20, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawEllipse(rect);
    painter.setBrush(Palette::warning().resolve(widget));
    painter.drawEllipse(QRectF(rect.center() - QPointF(3, 3), QSizeF(6, 6)));
  }
  // Duration of a recording at the bottom trailing corner.
  if (item.isVideo) {
    const QFont font = Font::inspectorNumeric();
    const QString text = item.durationText();
    const qreal width = 6 + SymbolImage::rowWidth(QStringLiteral("play.fill"), 8, text, font, 4) + 7;
    const QRectF rect(thumb.right() - 7 - width, thumb.bottom() - 7 - 20, width, 20);
    painter.fillPath(cellRounded(rect, 10), badge);
    SymbolImage::paintRow(painter, rect.adjusted(6, 0, -7, 0), QStringLiteral("play.fill"), 8, QFont::Normal, text, font,
                          onBadge, 4);
  }
  // The selection ring stands outside the thumbnail, with a gap of ground colour.
  if (selected > 0) {
    painter.save();
    painter.setOpacity(painter.opacity() * selected);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::libraryGround().resolve(widget), 2));
    painter.drawPath(cellRounded(thumb.adjusted(-1, -1, 1, 1), 12));
    painter.setPen(QPen(Palette::accent().resolve(widget), 2.5));
    painter.drawPath(cellRounded(thumb.adjusted(-3.25, -3.25, 3.25, 3.25), 14.5));
    painter.restore();
  }

  // Title block: the name on a pill when selected, then the subtitle.
  const QFont nameFont = Font::system(13, QFont::Medium);
  const QFontMetricsF nameMetrics(nameFont);
  const qreal blockLeft = frame.left() + 6 + 2;
  const qreal available = frame.right() - 6 - 2 - blockLeft;
  const QString name = cellElided(item.name, nameFont, available - 4);
  const qreal nameTop = thumb.bottom() + 7;
  const QRectF pill(blockLeft - 4, nameTop, std::min(nameMetrics.horizontalAdvance(name) + 12, available + 4),
                    nameMetrics.height() + 2);
  if (selected > 0) painter.fillPath(cellRounded(pill, 5), cellFaded(Palette::selectedRow().resolve(widget), selected));
  painter.setFont(nameFont);
  painter.setPen(cellMixed(Palette::label().resolve(widget), Palette::onSelectedRow().resolve(widget), selected));
  painter.drawText(pill.adjusted(6, 1, -6, -1), Qt::AlignLeft | Qt::AlignVCenter, name);
  const QFont subtitleFont = Font::dsCaption();
  painter.setFont(subtitleFont);
  painter.setPen(Palette::tertiaryLabel().resolve(widget));
  const QString subtitle = item.subtitle(cellShortDate(item));
  painter.drawText(QRectF(blockLeft, pill.bottom() + 2, available, QFontMetricsF(subtitleFont).height()),
                   Qt::AlignLeft | Qt::AlignVCenter, cellElided(subtitle, subtitleFont, available));
}

void LibraryCellDelegate::paintListRow(QPainter &painter, const QRectF &frame, const CaptureLibraryItem &item,
                                       double selected, bool hovering, const QWidget *constWidget) const {
  auto *widget = const_cast<QWidget *>(constWidget);
  if (hovering && selected < 1)
    painter.fillPath(cellRounded(frame, 8), cellFaded(Palette::hoverFill().resolve(widget), 1 - selected));
  if (selected > 0) painter.fillPath(cellRounded(frame, 8), cellFaded(Palette::selectedRow().resolve(widget), selected));
  const auto widths = CaptureLibraryPresentation::listColumnWidths(frame.width());
  const QColor onSelected = Palette::onSelectedRow().resolve(widget);
  const QColor primary = cellMixed(Palette::label().resolve(widget), onSelected, selected);
  const QColor secondary = cellMixed(Palette::secondaryLabel().resolve(widget), onSelected, selected);
  const QFont body = Font::dsBody();
  qreal x = frame.left() + 10;
  // Name: thumbnail, name, unsaved-edits dot.
  {
    const QRectF thumb(x, frame.center().y() - 15, 44, 30);
    paintThumbnail(m_thumbnails, painter, thumb, 5, item, widget);
    const QFont nameFont = Font::system(13, QFont::Medium);
    qreal nameWidth = widths[0] - 44 - 10 - (item.hasDraft ? 15 : 0);
    const QString name = cellElided(item.name, nameFont, std::max<qreal>(0, nameWidth));
    painter.setFont(nameFont);
    painter.setPen(primary);
    const qreal textLeft = thumb.right() + 10;
    painter.drawText(QRectF(textLeft, frame.top(), std::max<qreal>(0, nameWidth), frame.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
    if (item.hasDraft) {
      const qreal dotX = textLeft + QFontMetricsF(nameFont).horizontalAdvance(name) + 10;
      painter.setPen(Qt::NoPen);
      painter.setBrush(Palette::warning().resolve(widget));
      painter.drawEllipse(QRectF(dotX, frame.center().y() - 2.5, 5, 5));
    }
    x += widths[0];
  }
  painter.setFont(body);
  painter.setPen(secondary);
  const QString columns[4] = {item.kindTitle(), item.source ? item.source->appName : QStringLiteral("—"),
                              cellShortDate(item),
                              cellByteCount(item.byteCount)};
  for (int k = 0; k < 4; ++k) {
    const qreal width = widths[size_t(k + 1)];
    const Qt::Alignment alignment = (k == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.drawText(QRectF(x, frame.top(), width, frame.height()), alignment, cellElided(columns[k], body, width));
    x += width;
  }
}

bool LibraryCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) {
  const auto *model = qobject_cast<const CaptureLibraryItemsModel *>(index.model());
  const CaptureLibraryItem *item = model ? model->item(index.row()) : nullptr;
  if (event->type() != QEvent::ToolTip || !item) return QStyledItemDelegate::helpEvent(event, view, option, index);
  if (layout == CaptureLibraryLayout::list) {
    QToolTip::hideText();
    return true;
  }
  // The tile's badges carry their own tips; elsewhere the tile shows its name.
  const QRectF thumb = gridThumbnailRect(option.rect);
  const QPointF at = event->pos();
  QString tip = item->name;
  if (item->capturedText && QRectF(thumb.left() + 7, thumb.top() + 7, 50, 20).contains(at)) tip = tr("Text capture");
  QToolTip::showText(event->globalPos(), plainToolTip(tip), view->viewport(), option.rect);
  return true;
}
