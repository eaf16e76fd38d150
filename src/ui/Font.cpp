#include "Font.h"

#include "ui/BrandFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <future>
#include <mutex>

namespace {

// The interface font travels with the application (compiled-in Inter), so that
// every desktop shows and measures the kit alike; the desktop's own font stands
// in when it cannot be registered. Reading the four files takes a while: the
// launch has a worker read them (the font database may be used from any
// thread), else the first font asked for does.
QString registerInter() {
  QString family;
  for (const char *file : {":/fonts/Inter-Regular.otf", ":/fonts/Inter-Medium.otf", ":/fonts/Inter-SemiBold.otf",
                           ":/fonts/Inter-Bold.otf"}) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    if (id >= 0 && family.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
      family = QFontDatabase::applicationFontFamilies(id).constFirst();
  }
  return family;
}

std::shared_future<QString> interRegistration(std::launch where) {
  static std::once_flag once;
  static std::shared_future<QString> registration;
  std::call_once(once, [where] { registration = std::async(where, &registerInter).share(); });
  return registration;
}

QString interfaceFamily() {
  static std::once_flag once;
  static QString family;
  std::call_once(once, [] {
    family = interRegistration(std::launch::deferred).get();
    if (family.isEmpty()) family = QGuiApplication::font().family();
  });
  return family;
}

// Qt sizes fonts in typographic points at the screen's logical resolution;
// the kit measures in device-independent pixels.
qreal logicalDpi() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
  return 96.0;
}

}  // namespace

namespace Font {

void registerInBackground() { (void)interRegistration(std::launch::async); }

QFont sized(QFont font, qreal size) {
  font.setPointSizeF(size * 72.0 / logicalDpi());
  return font;
}

QFont system(qreal size, QFont::Weight weight) {
  QFont font(interfaceFamily());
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
