#include "WelcomeArt.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {
QString artPath(const QString &name) { return QStringLiteral(":/welcome/%1.svg").arg(name); }
}  // namespace

namespace WelcomeArt {

bool contains(const QString &name) { return !name.isEmpty() && QFile::exists(artPath(name)); }

QStringList names() {
  QStringList found;
  const QStringList files = QDir(QStringLiteral(":/welcome")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
  for (const QString &file : files) found << file.chopped(4);
  return found;
}

QSizeF naturalSize(const QString &name) {
  if (!contains(name)) return {};
  QSvgRenderer renderer(artPath(name));
  return renderer.viewBoxF().size();
}

QImage render(const QString &name, qreal width, qreal devicePixelRatio, const QColor &ink) {
  if (!contains(name) || width <= 0) return {};
  QFile file(artPath(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray svg = file.readAll();
  // The files name their colours in upper case, as QColor::name() does not.
  svg.replace(QColor(kInkToken).name().toUpper().toLatin1(), ink.name().toLatin1());
  QSvgRenderer renderer(svg);
  const QSizeF natural = renderer.viewBoxF().size();
  if (natural.isEmpty()) return {};
  const QSizeF size(width, width * natural.height() / natural.width());
  QImage image(QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  image.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  renderer.render(&painter, QRectF(QPointF(0, 0), size));
  return image;
}

}  // namespace WelcomeArt
