#include "Font.h"

#include "ui/BrandFonts.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Qt sizes fonts in typographic points at the screen's logical resolution;
// the kit measures in device-independent pixels.
qreal logicalDpi() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
  return 96.0;
}

}  // namespace

namespace Font {

QFont sized(QFont font, qreal size) {
  font.setPointSizeF(size * 72.0 / logicalDpi());
  return font;
}

QFont system(qreal size, QFont::Weight weight) {
  QFont font = QGuiApplication::font();
  font.setWeight(weight);
  font.setItalic(false);
  return sized(font, size);
}

const QFont &dsHeadline() {
  static const QFont font = system(13, QFont::DemiBold);
  return font;
}

const QFont &dsBody() {
  static const QFont font = system(13);
  return font;
}

const QFont &dsControl() {
  static const QFont font = system(12, QFont::DemiBold);
  return font;
}

const QFont &dsCallout() {
  static const QFont font = system(12);
  return font;
}

const QFont &dsCaption() {
  static const QFont font = system(11);
  return font;
}

const QFont &inspectorSectionHeader() {
  static const QFont font = system(13, QFont::Bold);
  return font;
}

const QFont &inspectorLabel() {
  static const QFont font = system(12);
  return font;
}

const QFont &inspectorValue() {
  static const QFont font = system(12, QFont::Medium);
  return font;
}

const QFont &inspectorSegment() {
  static const QFont font = system(12, QFont::Medium);
  return font;
}

const QFont &inspectorNumeric() {
  static const QFont font = BrandFonts::monospaced(11, QFont::Medium);
  return font;
}

}  // namespace Font
