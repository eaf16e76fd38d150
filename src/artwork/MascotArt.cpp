#include "MascotArt.h"

#include "platform/PngDecoder.h"

#include <QFile>

QImage MascotArt::picture(const QString &assetName) {
  if (assetName.isEmpty() || assetName.contains(QLatin1Char('/'))) return {};
  // The mascot shows from the launch on: its pictures are read without Qt's
  // image reader, which would load every image plugin of the system.
  const QString path = QStringLiteral(":/mascot/") + assetName + QStringLiteral(".png");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QImage picture = PngDecoder::decode(file.readAll());
  return picture.isNull() ? QImage(path) : picture;
}
