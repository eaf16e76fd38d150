#include "Font.h"

#include "platform/ResourceFont.h"
#include "ui/BrandFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <optional>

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
    const int id = ResourceFont::add(QString::fromLatin1(file));
    if (id >= 0 && family.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
      family = QFontDatabase::applicationFontFamilies(id).constFirst();
  }
  return family;
}

// Where the interface font's registration stands: a worker's, or none yet, or
// the calling thread's when a font was asked for before any worker started.
std::mutex g_interLock;
std::optional<QFuture<QString>> g_interWorker;
bool g_interClaimed = false;

QString interfaceFamily() {
  static std::once_flag once;
  static QString family;
  std::call_once(once, [] {
    std::optional<QFuture<QString>> worker;
    {
      const std::lock_guard guard(g_interLock);
      worker = g_interWorker;
      g_interClaimed = true;
    }
    // A worker's registration not yet begun is taken over by this thread.
    family = worker ? worker->result() : registerInter();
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

void registerInBackground(QThreadPool &pool) {
  const std::lock_guard guard(g_interLock);
  if (g_interClaimed || g_interWorker) return;
  g_interWorker = QtConcurrent::run(&pool, &registerInter);
}

void finishRegistrations() {
  std::optional<QFuture<QString>> worker;
  {
    const std::lock_guard guard(g_interLock);
    worker = g_interWorker;
  }
  if (worker) worker->waitForFinished();
  BrandFonts::finishRegistration();
}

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
