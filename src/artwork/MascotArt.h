#pragma once

#include <QImage>
#include <QString>

// The mascot's pose pictures as drawn, one pixel-art image per pose compiled
// in as ":/mascot/<name>.png" ("PoboFeliz", "PoboComLupa", ...). The mascot
// tints them for its windows; any other window that shows the mascot takes
// them from here as they are.
// Thread-safety: any thread.
namespace MascotArt {

// The picture of an asset name; null for an unknown name or one that reaches
// outside the pictures.
[[nodiscard]] QImage picture(const QString &assetName);

}  // namespace MascotArt
