#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The product's wordmark ("BrandWordmark") and lock-up ("BrandLockup"), drawn
// as our own vector images (":/welcome/<name>.svg"). The mascot's pictures
// are the mascot's own (PoboTile).
namespace WelcomeArt {

[[nodiscard]] bool contains(const QString &name);
// Every picture there is, sorted.
[[nodiscard]] QStringList names();
// The picture's own proportions; empty for an unknown name.
[[nodiscard]] QSizeF naturalSize(const QString &name);
// The colour the pictures' letters are drawn in; render() puts `ink` in its place.
inline constexpr QRgb kInkToken = 0xFF010203;

// The picture scaled to `width` points with its proportions kept, rendered
// for `devicePixelRatio`, letters in `ink`; null for an unknown name.
[[nodiscard]] QImage render(const QString &name, qreal width, qreal devicePixelRatio = 1.0,
                            const QColor &ink = QColor(0x12, 0x14, 0x1C));

}  // namespace WelcomeArt
