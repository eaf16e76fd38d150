#include "EngineFonts.h"

#include "Engine/EngineLog.h"
#include "platform/ResourceFont.h"


#include <array>
#include <atomic>
#include <mutex>

namespace Engine::EngineFonts {

namespace {
std::atomic<bool> g_loaded{false};
}

void registerFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct File {
      const char *path;
      AnnoFontFamily family;
    };
    static constexpr std::array<File, 9> files{{
        {":/fonts/Inter-Regular.otf", AnnoFontFamily::pro},
        {":/fonts/Inter-Medium.otf", AnnoFontFamily::pro},
        {":/fonts/Inter-SemiBold.otf", AnnoFontFamily::pro},
        {":/fonts/Inter-Bold.otf", AnnoFontFamily::pro},
        {":/fonts/RobotoCondensed-Regular.ttf", AnnoFontFamily::compact},
        {":/fonts/RobotoCondensed-Medium.ttf", AnnoFontFamily::compact},
        {":/fonts/RobotoCondensed-Bold.ttf", AnnoFontFamily::compact},
        {":/fonts/Comfortaa-Regular.ttf", AnnoFontFamily::rounded},
        {":/fonts/Comfortaa-Bold.ttf", AnnoFontFamily::rounded},
    }};
    std::array<bool, 3> found{};
    for (const File &file : files) {
      if (ResourceFont::add(QString::fromLatin1(file.path)) >= 0)
        found[static_cast<std::size_t>(file.family)] = true;
      else
        logWarning(lcEngine, QStringLiteral("The font %1 could not be registered").arg(QLatin1String(file.path)));
    }
    g_loaded.store(found[0] && found[1] && found[2]);
  });
}

bool isLoaded() { return g_loaded.load(); }

QString familyName(AnnoFontFamily family) {
  switch (family) {
  case AnnoFontFamily::pro: return QStringLiteral("Inter");
  case AnnoFontFamily::compact: return QStringLiteral("Roboto Condensed");
  case AnnoFontFamily::rounded: return QStringLiteral("Comfortaa");
  }
  return QStringLiteral("Inter");
}

}  // namespace Engine::EngineFonts
