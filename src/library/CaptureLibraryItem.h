#pragma once

#include "capture/CaptureSource.h"
#include "platform/EnumNames.h"
#include "recording/RecordingSession.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

enum class CaptureCategory;

// One capture of the library: a screenshot, a text capture or a recording.
// A plain value, safe to copy between threads.
struct CaptureLibraryItem {
  // The history record's upper-case UUID, or "recording:" + the project folder's clean path.
  QString id;
  QSet<QUuid> historyIDs;
  QString name;
  QUrl fileURL;
  std::optional<RecordingSession> session;
  QDateTime createdAt;
  QDateTime modifiedAt;
  int pixelWidth = 0;  // 0 when no size was recorded
  int pixelHeight = 0;
  std::optional<double> duration;  // seconds
  bool isVideo = false;
  bool hasEdits = false;
  bool hasDraft = false;
  std::optional<CaptureSource> source;
  // Present (even empty) marks a text capture.
  std::optional<QString> capturedText;
  std::optional<QString> pageURL;
  // "<path>:<modification seconds since 1970>": changes whenever the file does.
  QString thumbnailKey;
  qint64 byteCount = 0;

  bool operator==(const CaptureLibraryItem &) const = default;

  // The project folder of a recording, else the file.
  [[nodiscard]] QUrl targetURL() const;
  [[nodiscard]] bool isTextCapture() const { return capturedText.has_value(); }
  // Neither a video nor a text capture.
  [[nodiscard]] bool isPlainScreenshot() const { return !isVideo && !capturedText; }

  // "Recording", "Text" or "Screenshot".
  [[nodiscard]] QString kindTitle() const;
  // "m:ss" or "h:mm:ss"; "—" without a usable duration.
  [[nodiscard]] QString durationText() const;
  // "1920 × 1080", or "Unknown" without a size.
  [[nodiscard]] QString dimensions() const;
  // The date text given, " · ", then the duration of a video or the dimensions.
  [[nodiscard]] QString subtitle(const QString &shortDate) const;
};

// The application key of a source: its bundle identifier, else its name.
[[nodiscard]] QString captureLibraryAppKey(const CaptureSource &source);

enum class CaptureLibraryFilter { all, screenshots, recordings, texts };
template <>
struct EnumNames<CaptureLibraryFilter> {
  static constexpr std::array names{"all", "screenshots", "recordings", "texts"};
};
[[nodiscard]] QString captureLibraryFilterTitle(CaptureLibraryFilter filter);
[[nodiscard]] bool captureLibraryFilterMatches(CaptureLibraryFilter filter, const CaptureLibraryItem &item);

enum class CaptureLibrarySort { newest, oldest, name, modified };
template <>
struct EnumNames<CaptureLibrarySort> {
  static constexpr std::array names{"newest", "oldest", "name", "modified"};
};
[[nodiscard]] QString captureLibrarySortTitle(CaptureLibrarySort sort);

enum class CaptureLibraryLayout { grid, list };
template <>
struct EnumNames<CaptureLibraryLayout> {
  static constexpr std::array names{"grid", "list"};
};

// The sidebar's choice: a kind, a category or a source application (by key).
struct CaptureLibraryScope {
  struct Kind {
    CaptureLibraryFilter filter;
    bool operator==(const Kind &) const = default;
  };
  struct Category {
    CaptureCategory category;
    bool operator==(const Category &) const = default;
  };
  struct App {
    QString key;
    bool operator==(const App &) const = default;
  };
  std::variant<Kind, Category, App> value;

  static CaptureLibraryScope kind(CaptureLibraryFilter filter) { return {Kind{filter}}; }
  static CaptureLibraryScope category(CaptureCategory category) { return {Category{category}}; }
  static CaptureLibraryScope app(QString key) { return {App{std::move(key)}}; }

  [[nodiscard]] bool isCategory() const { return std::holds_alternative<Category>(value); }
  bool operator==(const CaptureLibraryScope &) const = default;
};
size_t qHash(const CaptureLibraryScope &scope, size_t seed = 0) noexcept;

// One application row of the sidebar.
struct CaptureLibraryAppFacet {
  QString id;  // the application key
  QString name;
  std::optional<QString> bundleIdentifier;
  int count = 0;
  bool operator==(const CaptureLibraryAppFacet &) const = default;
};
