#include "GlassSurface.h"

#include "ui/AppearanceScope.h"
#include "ui/PaintBands.h"
#include "ui/Palette.h"
#include "platform/Compositor.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace GlassSurface {

QColor materialColor(GlimmoraGlass::Variant variant, bool isDark, bool opaque) {
  const bool clear = variant == GlimmoraGlass::Variant::clear;
  const DynamicColor material = clear ? Color::dynamic(0xFFFFFF, 0x1C1F2B, 0.30, 0.30)
                                      : Color::dynamic(0xF7F6F2, 0x262935, 0.80, 0.80);
  QColor color = material.resolve(isDark);
  if (opaque) color.setAlphaF(1.0);
  return color;
}

void paintBackground(QPainter &painter, const QPainterPath &shape, const GlimmoraGlass &glass, const QWidget *widget) {
  const bool dark = AppearanceScope::isDark(widget);
  const bool opaque = widget && widget->isWindow() && !widget->testAttribute(Qt::WA_TranslucentBackground);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintbands::fillPath(painter, shape, materialColor(glass.variant, dark, opaque));
  if (glass.tint) paintbands::fillPath(painter, shape, glass.tint->resolve(dark));
  painter.restore();
}

void paintOutline(QPainter &painter, const QPainterPath &shape, const QWidget *widget) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(Color::primary().withOpacity(0.08).resolve(widget), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // In bands, as the fills: stroked whole, a standing dock's outline went to Qt's pool.
  paintbands::paint(painter, shape.controlPointRect().adjusted(-1, -1, 1, 1), [&] { painter.drawPath(shape); });
  painter.restore();
}

bool compositorRunning() { return Compositor::isRunning(); }

void configureWindow(QWidget *window) {
  const bool translucent = compositorRunning();
  window->setAttribute(Qt::WA_TranslucentBackground, translucent);
  window->setAttribute(Qt::WA_NoSystemBackground, translucent);
  window->setAutoFillBackground(false);
}

void maskToShape(QWidget *window, const QPainterPath &shape) {
  if (window->testAttribute(Qt::WA_TranslucentBackground)) {
    window->clearMask();
    return;
  }
  window->setMask(QRegion(shape.toFillPolygon().toPolygon(), Qt::WindingFill));
}

GlimmoraGlass buttonGlass(const std::optional<DynamicColor> &tint, bool isInked, bool isEnabled) {
  GlimmoraGlass glass;
  glass.isInteractive = isEnabled;
  if (tint) glass.tint = tint;
  else if (isInked) glass.tint = Palette::accent().withOpacity(isEnabled ? 1.0 : 0.35);
  return glass;
}

QColor foreground(bool isInked, bool hasTint, bool isEnabled, bool isDark) {
  if (hasTint) return QColor::fromRgbF(1, 1, 1, isEnabled ? 1.0f : 0.5f);
  if (isInked) return Palette::onAccent().withOpacity(isEnabled ? 1.0 : 0.5).resolve(isDark);
  return (isEnabled ? Palette::label() : Palette::disabledLabel()).resolve(isDark);
}

}  // namespace GlassSurface
