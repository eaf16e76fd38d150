#include "PoboSprites.h"

#include "mascot/PoboPixels.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

PoboSprites::PoboSprites(AssetLoader loader, PoboClock::Source clock)
    : m_loader(std::move(loader)), m_clock(std::move(clock)), m_release(std::make_unique<QTimer>()) {
  m_release->setSingleShot(true);
  m_release->setTimerType(Qt::CoarseTimer);
  QObject::connect(m_release.get(), &QTimer::timeout, m_release.get(), [this] {
    releaseUnusedSince(m_clock() - kKeepSeconds);
    scheduleRelease();
  });
}

PoboSprites::~PoboSprites() = default;

QString PoboSprites::assetName(const QString &pose) {
  if (pose.isEmpty()) return QStringLiteral("Pobo");
  return QStringLiteral("Pobo") + pose.left(1).toUpper() + pose.mid(1);
}

QImage PoboSprites::image(const QString &pose, PoboDot dot, bool rim) {
  const Key key{pose, dot, rim};
  const double now = m_clock();
  if (const auto found = m_cache.find(key); found != m_cache.end()) {
    found->lastUse = now;
    return found->image;
  }
  QImage made = make(pose, dot, rim);
  if (!made.isNull()) {
    m_cache.insert(key, Kept{made, now});
    scheduleRelease();
  }
  return made;
}

void PoboSprites::releaseUnusedSince(double cutoff) {
  m_cache.removeIf([cutoff](const QHash<Key, Kept>::iterator &it) { return it->lastUse < cutoff; });
}

void PoboSprites::scheduleRelease() {
  if (m_release->isActive() || m_cache.isEmpty()) return;
  double oldest = m_clock();
  for (const Kept &kept : std::as_const(m_cache)) oldest = std::min(oldest, kept.lastUse);
  const double due = oldest + kKeepSeconds - m_clock();
  m_release->start(std::max(0, int(std::ceil(due * 1000))));
}

QImage PoboSprites::make(const QString &pose, PoboDot dot, bool rim) const {
  const QImage source = m_loader ? m_loader(assetName(pose)) : QImage();
  std::optional<PoboBitmap> pixels = PoboPixels::straightRGBA(source);
  if (!pixels) return {};
  PoboPixels::recolor(*pixels, dot);
  if (rim) pixels = PoboPixels::rimmed(*pixels);
  return PoboPixels::toImage(*pixels);
}
