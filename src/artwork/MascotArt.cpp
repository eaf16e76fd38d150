#include "MascotArt.h"

QImage MascotArt::picture(const QString &assetName) {
  if (assetName.isEmpty() || assetName.contains(QLatin1Char('/'))) return {};
  return QImage(QStringLiteral(":/mascot/") + assetName + QStringLiteral(".png"));
}
