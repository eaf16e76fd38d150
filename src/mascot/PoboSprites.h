#pragma once

#include "mascot/PoboDot.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

// The mascot's pictures: the drawn picture of each pose, from the loader the
// application gives (MascotArt), re-tinted for its status dot and optionally
// rimmed, each finished picture built once and kept while the sprites live;
// the application makes one and hands it to the mascot's windows.
// GUI thread only.
class PoboSprites {
public:
  // Loads the picture of an asset name; a null image when there is none.
  using AssetLoader = std::function<QImage(const QString &assetName)>;

  explicit PoboSprites(AssetLoader loader);

  // The finished picture at the asset's pixel size (6 pixels wider and higher
  // with the rim); null when the asset is missing. A failure is not cached:
  // the next request loads the asset again.
  [[nodiscard]] QImage image(const QString &pose, PoboDot dot, bool rim);

  // "Pobo" followed by the pose with its first character upper-cased:
  // "feliz" is "PoboFeliz", "giro34" is "PoboGiro34".
  [[nodiscard]] static QString assetName(const QString &pose);

private:
  struct Key {
    QString pose;
    PoboDot dot;
    bool rim;
    bool operator==(const Key &) const = default;
  };
  friend size_t qHash(const Key &key, size_t seed) noexcept { return qHashMulti(seed, key.pose, int(key.dot), key.rim); }

  [[nodiscard]] QImage make(const QString &pose, PoboDot dot, bool rim) const;

  AssetLoader m_loader;
  QHash<Key, QImage> m_cache;
};
