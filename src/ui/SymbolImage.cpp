#include "SymbolImage.h"

#include "ui/Drawing.h"
#include "ui/PaintBands.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>
#include <mutex>

namespace {

// The one table from symbol name to drawing.
const QHash<QString, QString> &table() {
  static const QHash<QString, QString> files = [] {
    QHash<QString, QString> map;
    for (const char *name : {"arrow.clockwise", "arrow.counterclockwise", "arrow.down", "arrow.down.circle", "arrow.down.to.line", "arrow.down.right.and.arrow.up.left",
             "arrow.up.left.and.arrow.down.right", "arrow.up.right", "arrow.uturn.backward", "arrow.uturn.forward",
             "captions.bubble", "checkmark", "checkmark.circle", "checkmark.circle.fill", "chevron.down",
             "chevron.left", "chevron.right", "chevron.up.chevron.down", "clock.arrow.circlepath", "crop", "doc.on.doc", "doc.text",
             "dot.viewfinder", "drop.fill", "ellipsis", "exclamationmark.triangle", "exclamationmark.triangle.fill",
             "eye", "eye.slash", "eyedropper", "face.smiling", "film", "film.stack", "folder", "gearshape", "globe", "info.circle", "keyboard",
             "line.diagonal", "macwindow", "macwindow.on.rectangle", "magnifyingglass", "mic", "mic.fill", "minus",
             "minus.magnifyingglass", "music.note", "pause.fill", "pencil.tip", "person.fill", "photo",
             "photo.on.rectangle", "pin.fill", "play.fill", "plus", "plus.magnifyingglass", "power", "record.circle",
             "record.circle.fill", "rectangle.dashed", "rectangle.stack", "scissors", "sidebar.right", "sparkles",
             "speaker.wave.2.fill", "square.and.arrow.down", "square.and.arrow.up", "square.grid.2x2", "stop.circle",
             "stop.fill", "sun.max", "text.viewfinder", "textformat", "timer", "trash", "video", "video.fill",
             "viewfinder", "waveform", "xmark", "xmark.circle.fill", "rectangle", "square.fill", "circle",
             "square.dashed.inset.filled", "scribble", "1.circle.fill", "checkerboard.rectangle", "wand.and.sparkles",
             "square.and.arrow.down.on.square", "info.circle.fill", "hand.point.up.left", "arrow.up.left",
             "arrow.down.left", "arrow.down.right", "square", "rectangle.portrait", "exclamationmark.circle.fill",
             "slash.circle"})
      map.insert(QString::fromLatin1(name), QStringLiteral(":/symbols/%1.svg").arg(QLatin1String(name)));
    // The Studio's transport, lanes and timeline tools.
    for (const char *name : {"backward.end.fill", "forward.end.fill", "arrow.left.and.right", "squareshape.split.3x3",
                             "photo.badge.plus", "character.textbox", "square.3.layers.3d", "person.crop.rectangle",
                             "scope", "drop.halffull", "photo.stack", "pip", "rectangle.inset.bottomright.filled",
                             "rectangle.split.2x1", "person.and.background.dotted"})
      map.insert(QString::fromLatin1(name), QStringLiteral(":/symbols/%1.svg").arg(QLatin1String(name)));
    map.insert(QStringLiteral("aspectratio"), QStringLiteral(":/symbols/crop.ratio.svg"));
    map.insert(QStringLiteral("pin"), QStringLiteral(":/symbols/pin.svg"));
    return map;
  }();
  return files;
}

// Heavier weights draw thicker strokes.
double strokeScale(QFont::Weight weight) {
  if (weight <= QFont::Light) return 0.85;
  if (weight < QFont::Medium) return 1.0;
  if (weight < QFont::DemiBold) return 1.12;
  if (weight < QFont::Bold) return 1.25;
  return 1.4;
}

QByteArray svgFor(const QString &file, QFont::Weight weight) {
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(source.readAll());
  static const QRegularExpression width(QStringLiteral("stroke-width=\"([0-9.]+)\""));
  const double scale = strokeScale(weight);
  QString out;
  qsizetype last = 0;
  for (auto it = width.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    out += text.mid(last, match.capturedStart() - last);
    out += QStringLiteral("stroke-width=\"%1\"").arg(match.captured(1).toDouble() * scale);
    last = match.capturedEnd();
  }
  out += text.mid(last);
  return out.toUtf8();
}

std::mutex g_cacheLock;
QHash<QString, QImage> g_masks;

}  // namespace

namespace SymbolImage {

bool contains(const QString &name) { return table().contains(name); }

QStringList names() {
  QStringList list = table().keys();
  list.sort();
  return list;
}

qreal boxSide(qreal pointSize) { return pointSize * 1.25; }

QImage mask(const QString &name, qreal pointSize, QFont::Weight weight, qreal devicePixelRatio) {
  const auto file = table().constFind(name);
  if (file == table().constEnd() || pointSize <= 0) return {};
  const int pixels = std::max(1, int(std::ceil(boxSide(pointSize) * devicePixelRatio)));
  const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(pixels).arg(int(weight));
  {
    std::lock_guard guard(g_cacheLock);
    if (const auto hit = g_masks.constFind(key); hit != g_masks.constEnd()) return *hit;
  }
  QSvgRenderer renderer(svgFor(*file, weight));
  QImage drawn(pixels, pixels, QImage::Format_ARGB32);
  drawn.fill(Qt::transparent);
  {
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    // In bands of a few rows, which the raster engine fills on this thread:
    // whole, even a small symbol's strokes make more than the 96 spans past
    // which a fill goes to Qt's pool, and the GUI thread waited there for a
    // window's icons while the pool was busy. A row of the largest symbols
    // holds a score of spans.
    constexpr int kRows = 4;
    const QRect box(0, 0, pixels, pixels);
    paintbands::paintWithin(painter, box, QRegion(box), kRows, [&] { renderer.render(&painter, QRectF(box)); });
  }
  // Black marks cover, white marks cut holes: coverage is alpha times darkness.
  QImage coverage(pixels, pixels, QImage::Format_Alpha8);
  for (int y = 0; y < pixels; ++y) {
    const QRgb *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
    uchar *out = coverage.scanLine(y);
    for (int x = 0; x < pixels; ++x) out[x] = uchar(qAlpha(in[x]) * (255 - qGray(in[x])) / 255);
  }
  coverage.setDevicePixelRatio(devicePixelRatio);
  std::lock_guard guard(g_cacheLock);
  g_masks.insert(key, coverage);
  return coverage;
}

void paint(QPainter &painter, const QString &name, QPointF centre, qreal pointSize, const QColor &color,
           QFont::Weight weight) {
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QImage coverage = mask(name, pointSize, weight, ratio);
  if (coverage.isNull()) return;
  const qreal side = coverage.width() / ratio;
  painter.drawImage(QPointF(centre.x() - side / 2, centre.y() - side / 2), Drawing::tinted(coverage, color));
}

qreal rowWidth(const QString &name, qreal symbolSize, const QString &text, const QFont &font, qreal spacing) {
  const qreal symbol = name.isEmpty() ? 0 : boxSide(symbolSize) + spacing;
  return symbol + QFontMetricsF(font).horizontalAdvance(text);
}

qreal paintRow(QPainter &painter, const QRectF &bounds, const QString &name, qreal symbolSize, QFont::Weight symbolWeight,
               const QString &text, const QFont &font, const QColor &color, qreal spacing) {
  const qreal width = rowWidth(name, symbolSize, text, font, spacing);
  qreal x = bounds.center().x() - width / 2;
  if (!name.isEmpty()) {
    const qreal side = boxSide(symbolSize);
    paint(painter, name, QPointF(x + side / 2, bounds.center().y()), symbolSize, color, symbolWeight);
    x += side + spacing;
  }
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(QRectF(x, bounds.top(), bounds.right() - x + 1, bounds.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
  return width;
}

QIcon icon(const QString &name, const QColor &color, QFont::Weight weight) {
  if (!contains(name)) return {};
  QIcon result;
  for (const int size : {16, 24, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, name, QPointF(size / 2.0, size / 2.0), size / 1.25, color, weight);
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

}  // namespace SymbolImage
