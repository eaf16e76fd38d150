#include "PoboSprites.h"

#include "mascot/PoboPixels.h"

PoboSprites::PoboSprites(AssetLoader loader) : m_loader(std::move(loader)) {}

QString PoboSprites::assetName(const QString &pose) {
  if (pose.isEmpty()) return QStringLiteral("Pobo");
  return QStringLiteral("Pobo") + pose.left(1).toUpper() + pose.mid(1);
}

QImage PoboSprites::image(const QString &pose, PoboDot dot, bool rim) {
  const Key key{pose, dot, rim};
  if (const auto found = m_cache.constFind(key); found != m_cache.cend()) return found.value();
  QImage made = make(pose, dot, rim);
  if (!made.isNull()) m_cache.insert(key, made);
  return made;
}

QImage PoboSprites::make(const QString &pose, PoboDot dot, bool rim) const {
  const QImage source = m_loader ? m_loader(assetName(pose)) : QImage();
  std::optional<PoboBitmap> pixels = PoboPixels::straightRGBA(source);
  if (!pixels) return {};
  PoboPixels::recolor(*pixels, dot);
  if (rim) pixels = PoboPixels::rimmed(*pixels);
  return PoboPixels::toImage(*pixels);
}
