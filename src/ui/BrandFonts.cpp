#include "BrandFonts.h"

#include "ui/Font.h"

#include <QFontDatabase>

#include <atomic>

namespace BrandFonts {

namespace {
std::atomic<bool> g_loaded{false};
}

void registerFonts() {
  if (g_loaded.load()) return;
  bool any = false;
  // Both files are always attempted; the first success does not stop the second.
  for (const char *file : {":/fonts/JetBrainsMono-Regular.ttf", ":/fonts/JetBrainsMono-Medium.ttf"})
    any = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 || any;
  if (any) g_loaded.store(true);
}

bool isLoaded() { return g_loaded.load(); }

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
