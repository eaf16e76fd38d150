#pragma once

#include "mascot/PoboClock.h"
#include "mascot/PoboDot.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

// The mascot's pictures: the drawn picture of each pose, from the loader the
// application gives (MascotArt), re-tinted for its status dot and optionally
// rimmed, each finished picture built once and kept while it is in use: one
// not asked for in kKeepSeconds is given back (the introduction's wave, a
// hop), and built again when asked for next. The application makes one and
// hands it to the mascot's windows.
// GUI thread only.
class PoboSprites {
public:
  // Loads the picture of an asset name; a null image when there is none.
  using AssetLoader = std::function<QImage(const QString &assetName)>;

  // A picture not asked for in this long is given back.
  static constexpr double kKeepSeconds = 10;

  explicit PoboSprites(AssetLoader loader, PoboClock::Source clock = &PoboClock::uptime);
  ~PoboSprites();

  // The finished picture at the asset's pixel size (6 pixels wider and higher
  // with the rim); null when the asset is missing. A failure is not cached:
  // the next request loads the asset again.
  [[nodiscard]] QImage image(const QString &pose, PoboDot dot, bool rim);

  // "Pobo" followed by the pose with its first character upper-cased:
  // "feliz" is "PoboFeliz", "giro34" is "PoboGiro34".
  [[nodiscard]] static QString assetName(const QString &pose);

  // Gives back every picture last asked for before `cutoff` (seconds of the
  // clock); the sprites' own timer calls it kKeepSeconds after a last use.
  void releaseUnusedSince(double cutoff);

private:
  struct Key {
    QString pose;
    PoboDot dot;
    bool rim;
    bool operator==(const Key &) const = default;
  };
  friend size_t qHash(const Key &key, size_t seed) noexcept { return qHashMulti(seed, key.pose, int(key.dot), key.rim); }

  struct Kept {
    QImage image;
    double lastUse = 0;
  };

  [[nodiscard]] QImage make(const QString &pose, PoboDot dot, bool rim) const;
  void scheduleRelease();

  AssetLoader m_loader;
  PoboClock::Source m_clock;
  QHash<Key, Kept> m_cache;
  std::unique_ptr<QTimer> m_release;
};
