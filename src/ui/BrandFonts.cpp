#include "BrandFonts.h"

#include "platform/ResourceFont.h"
#include "ui/Font.h"

#include <QFontDatabase>

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <mutex>
#include <optional>

namespace BrandFonts {

namespace {

std::atomic<bool> g_loaded{false};
std::mutex g_lock;
// The registration under way or done; none before the first call.
std::optional<QFuture<bool>> g_registration;

bool registerFiles() {
  bool any = false;
  // Both files are always attempted; the first success does not stop the second.
  for (const char *file : {":/fonts/JetBrainsMono-Regular.ttf", ":/fonts/JetBrainsMono-Medium.ttf"})
    any = ResourceFont::add(QString::fromLatin1(file)) >= 0 || any;
  if (any) g_loaded.store(true);
  return any;
}

}  // namespace

void registerFonts(QThreadPool &pool) {
  if (g_loaded.load()) return;
  const std::lock_guard guard(g_lock);
  // A registration under way, or one that succeeded, is not started again.
  if (g_registration && (!g_registration->isFinished() || g_registration->result())) return;
  g_registration = QtConcurrent::run(&pool, &registerFiles);
}

bool isLoaded() {
  if (g_loaded.load()) return true;
  std::optional<QFuture<bool>> registration;
  {
    const std::lock_guard guard(g_lock);
    // Nobody asked before: the files are registered now, on this thread (a
    // millisecond once the font database is up).
    if (!g_registration) g_registration = QtConcurrent::run(&registerFiles);
    registration = g_registration;
  }
  // A registration not yet begun is taken over by this thread.
  return registration->result();
}

void finishRegistration() {
  std::optional<QFuture<bool>> registration;
  {
    const std::lock_guard guard(g_lock);
    registration = g_registration;
  }
  if (registration) registration->waitForFinished();
}

QFont monospaced(qreal size, QFont::Weight weight) {
  QFont font;
  if (isLoaded()) {
    const bool regular = weight == QFont::Normal || weight == QFont::Light;
    font = QFont(QStringLiteral("JetBrains Mono"));
    font.setWeight(regular ? QFont::Normal : QFont::Medium);
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setWeight(weight);
  }
  return Font::sized(font, size);
}

}  // namespace BrandFonts
