#pragma once

#include <QPixmap>
#include <QRect>
#include <QRegion>

#include <functional>

class QPainter;
class QWidget;

// The visible picture of a widget kept between paints. The playhead passing
// over a lane asks for a thin strip again and again: that strip is copied
// from the kept picture, and only what the owner marked as changed is drawn
// anew. The picture covers the part of the widget its ancestors leave
// visible, so a lane as wide as the zoomed timeline keeps only a viewport's
// worth of pixels.
class StudioPaintLayer {
public:
  // Draws the widget's content in widget coordinates, for at least `area`.
  using Draw = std::function<void(QPainter &painter, const QRect &area)>;

  // This stretch of the content changed and is drawn again at the next paint.
  void invalidate(const QRect &rect) { m_stale += rect; }
  void invalidateAll() { m_picture = QPixmap(); }

  // Paints the widget's `dirty` region from the kept picture, first drawing
  // again what changed or came into view. Outside what the picture can
  // cover (a grab of the whole widget) it draws straight onto the widget.
  // `appearance` tells pictures of one look from another (light, dark).
  // The picture is put on the widget at `opacity`, the content as one layer.
  void paint(QWidget &widget, const QRegion &dirty, qint64 appearance, const Draw &draw, qreal opacity = 1);

private:
  QPixmap m_picture;
  QRect m_area;
  QSize m_widgetSize;
  qreal m_ratio = 0;
  qint64 m_appearance = -1;
  QRegion m_stale;
};
