#pragma once

#include "ui/GlimmoraGlass.h"

#include <QColor>
#include <QPainterPath>

class QPainter;
class QWidget;

// The look of every translucent floating surface: a material fill of the
// shape, the tint over it when there is one, and a hairline outline drawn over
// the content (primary colour at 8 %, 0.5 points, centred on the edge). There
// is no blur and no shadow of its own.
//
// The material is translucent over whatever lies behind the widget; a window
// that is itself the glass and cannot be translucent (no compositor) gets the
// opaque material instead of showing black behind it.
namespace GlassSurface {

// Below the content.
void paintBackground(QPainter &painter, const QPainterPath &shape, const GlimmoraGlass &glass, const QWidget *widget);
// Over the content.
void paintOutline(QPainter &painter, const QPainterPath &shape, const QWidget *widget);

// The material of a variant (regular, or the thinner clear one).
[[nodiscard]] QColor materialColor(GlimmoraGlass::Variant variant, bool isDark, bool opaque);

// Whether a compositing manager runs on the X display (translucent windows then
// show what lies behind them).
[[nodiscard]] bool compositorRunning();

// Prepares a top-level glass window: translucent where a compositor runs,
// opaque otherwise. Call before the window is first shown.
void configureWindow(QWidget *window);

// Where the window could not be made translucent, cuts it to its glass shape
// (in the window's coordinates) so that no opaque square shows around it;
// a translucent window keeps no mask.
void maskToShape(QWidget *window, const QPainterPath &shape);

// The glass of an icon or capsule button: its own tint when it has one,
// otherwise, when inked, the accent (at 35 % while disabled), otherwise none;
// interactive while enabled.
[[nodiscard]] GlimmoraGlass buttonGlass(const std::optional<DynamicColor> &tint, bool isInked, bool isEnabled);

// The label colour of a glass button: white over any tint, the on-accent ink
// over accent glass (`isInked`: an icon button that is on, a prominent capsule),
// otherwise the label ink; half strength or the disabled ink when disabled.
[[nodiscard]] QColor foreground(bool isInked, bool hasTint, bool isEnabled, bool isDark);

}  // namespace GlassSurface
