#include "CaptureCategoryRules.h"

#include "platform/BoundedFileReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <array>
#include <initializer_list>

namespace CaptureCategoryRules {

namespace {

constexpr std::array kErrorWords{"error", "exception", "failed", "fatal", "traceback", "stack trace", "crash", "warning:", "undefined"};
constexpr std::array kReceiptWords{"total", "subtotal", "invoice", "receipt", "order", "paid", "payment", "tax", "amount due"};
constexpr std::array kCodeWords{"func ", "return ", "import ", "const ", "let ", "class ", "def ", "=> ", "();", "{", "}"};

struct AppList {
  CaptureCategory category;
  std::initializer_list<const char *> entries;
};

const std::array<AppList, 10> &appLists() {
  static const std::array<AppList, 10> lists{{
      {CaptureCategory::code, {"xcode", "terminal", "iterm", "vscode", "visualstudio", "cursor", "ghostty", "zed", "jetbrains",
                               "warp", "sublime", "nova", "tower", "fork", "github"}},
      {CaptureCategory::design, {"figma", "sketch", "pixelmator", "photoshop", "illustrator", "affinity", "framer", "spline", "rive"}},
      {CaptureCategory::chat, {"slack", "messages", "ichat", "discord", "whatsapp", "telegram", "signal", "teams", "messenger"}},
      {CaptureCategory::email, {"mail", "outlook", "spark", "mimestream", "superhuman", "airmail"}},
      {CaptureCategory::data, {"numbers", "excel", "tableplus", "sequel", "datagrip"}},
      {CaptureCategory::document, {"pages", "word", "notes", "notion", "obsidian", "bear", "craft", "preview", "acrobat", "keynote",
                                   "powerpoint", "textedit"}},
      {CaptureCategory::website, {"safari", "chrome", "firefox", "arc", "edge", "brave", "orion", "opera", "dia"}},
      {CaptureCategory::media, {"photos", "quicktime", "music", "tv", "maps", "iina", "vlc"}},
      {CaptureCategory::settings, {"systempreferences", "systemsettings", "system settings"}},
      {CaptureCategory::social, {"twitter", "tweetbot", "ivory", "mastodon", "threads", "bluesky"}},
  }};
  return lists;
}

template <std::size_t N>
int hits(const std::array<const char *, N> &words, const QString &text) {
  int count = 0;
  for (const char *word : words)
    if (text.contains(QLatin1String(word))) ++count;
  return count;
}

std::optional<CaptureCategory> appCategory(const std::optional<CaptureSource> &source, const AppCategoryLookup &lookup) {
  if (!source) return std::nullopt;
  const QString bundle = source->bundleIdentifier.value_or(QString()).toLower();
  const QString name = source->appName.toLower();
  for (const AppList &list : appLists())
    for (const char *entry : list.entries)
      if (bundle.contains(QLatin1String(entry)) || name.contains(QLatin1String(entry))) return list.category;
  if (bundle.isEmpty() || !lookup) return std::nullopt;
  return lookup(bundle);
}

qsizetype graphemeCount(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

}  // namespace

QString folded(const QString &text) {
  // Compatibility decomposition folds width (full-width letters) and splits
  // accents off their letters, which are then dropped.
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString result;
  result.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    const auto category = c.category();
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing) continue;
    result.append(c);
  }
  return result.toCaseFolded();
}

CaptureCategory category(const std::optional<CaptureSource> &source, const QString &text, bool isVideo,
                         const AppCategoryLookup &installedAppCategory) {
  const QString foldedText = folded(text);
  if (hits(kErrorWords, foldedText) >= 2) return CaptureCategory::error;
  if (hits(kReceiptWords, foldedText) >= 2) {
    static const QRegularExpression amount(QStringLiteral(u"[$€£¥₹]\\s?\\d"));
    if (amount.match(foldedText).hasMatch()) return CaptureCategory::receipt;
  }
  if (const auto app = appCategory(source, installedAppCategory)) return *app;
  if (hits(kCodeWords, foldedText) >= 3) return CaptureCategory::code;
  if (isVideo) return CaptureCategory::media;
  return graphemeCount(foldedText) < 401 ? CaptureCategory::other : CaptureCategory::document;
}

std::optional<CaptureCategory> categoryOfDesktopCategories(const QStringList &categories) {
  // Main categories first, so that "Office;Finance" reads as data only when finance is named.
  struct Mapping {
    const char *name;
    CaptureCategory category;
  };
  static constexpr std::array kMappings{
      Mapping{"Development", CaptureCategory::code},   Mapping{"Graphics", CaptureCategory::design},
      Mapping{"Finance", CaptureCategory::data},       Mapping{"AudioVideo", CaptureCategory::media},
      Mapping{"Audio", CaptureCategory::media},        Mapping{"Video", CaptureCategory::media},
      Mapping{"Photography", CaptureCategory::media},  Mapping{"Game", CaptureCategory::media},
      Mapping{"InstantMessaging", CaptureCategory::chat}, Mapping{"Email", CaptureCategory::email},
      Mapping{"Office", CaptureCategory::document},    Mapping{"Education", CaptureCategory::document},
  };
  for (const Mapping &mapping : kMappings)
    if (categories.contains(QLatin1String(mapping.name))) return mapping.category;
  return std::nullopt;
}

std::optional<CaptureCategory> desktopEntryCategory(const QString &lowerBundleIdentifier) {
  if (lowerBundleIdentifier.isEmpty() || lowerBundleIdentifier.contains(QLatin1Char('/'))) return std::nullopt;
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, lowerBundleIdentifier + QStringLiteral(".desktop"));
  if (path.isEmpty()) return std::nullopt;
  // An application's entry is a few kilobytes; a pipe or a device in its place is none.
  const auto contents = BoundedFileReader::read(path, qint64(1) << 20, BoundedFileReader::Links::followAnywhere);
  if (!contents) return std::nullopt;
  bool inEntry = false;
  for (const QByteArray &raw : contents->split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (inEntry && line.startsWith(QLatin1String("Categories=")))
      return categoryOfDesktopCategories(line.mid(11).split(QLatin1Char(';'), Qt::SkipEmptyParts));
  }
  return std::nullopt;
}

}  // namespace CaptureCategoryRules
