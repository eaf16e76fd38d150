#include "CaptureLibraryItem.h"

#include "library/CaptureAnalysis.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString itemTr(const char *text) { return QCoreApplication::translate("CaptureLibraryItem", text); }

}  // namespace

QUrl CaptureLibraryItem::targetURL() const { return session ? session->directoryURL : fileURL; }

QString CaptureLibraryItem::kindTitle() const {
  if (isVideo) return itemTr("Recording");
  if (capturedText) return itemTr("Text");
  return itemTr("Screenshot");
}

QString CaptureLibraryItem::durationText() const {
  if (!duration || !std::isfinite(*duration) || *duration < 0) return QStringLiteral("\u2014");
  // Capped so that the conversion to an integer cannot overflow.
  const double rounded = std::min(std::round(*duration), std::ldexp(1.0, 62));
  const qint64 s = qint64(rounded);
  if (s < 3600) return QString::asprintf("%lld:%02lld", s / 60, s % 60);
  return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString CaptureLibraryItem::dimensions() const {
  if (pixelWidth > 0 && pixelHeight > 0) return QStringLiteral("%1 \u00D7 %2").arg(pixelWidth).arg(pixelHeight);
  return itemTr("Unknown");
}

QString CaptureLibraryItem::subtitle(const QString &shortDate) const {
  return shortDate + QStringLiteral(" \u00B7 ") + (isVideo ? durationText() : dimensions());
}

QString captureLibraryAppKey(const CaptureSource &source) { return source.bundleIdentifier.value_or(source.appName); }

QString captureLibraryFilterTitle(CaptureLibraryFilter filter) {
  switch (filter) {
    case CaptureLibraryFilter::all: return itemTr("Everything");
    case CaptureLibraryFilter::screenshots: return itemTr("Captures");
    case CaptureLibraryFilter::recordings: return itemTr("Recordings");
    case CaptureLibraryFilter::texts: return itemTr("Texts");
  }
  return {};
}

bool captureLibraryFilterMatches(CaptureLibraryFilter filter, const CaptureLibraryItem &item) {
  switch (filter) {
    case CaptureLibraryFilter::all: return true;
    case CaptureLibraryFilter::screenshots: return item.isPlainScreenshot();
    case CaptureLibraryFilter::recordings: return item.isVideo;
    case CaptureLibraryFilter::texts: return item.isTextCapture();
  }
  return false;
}

QString captureLibrarySortTitle(CaptureLibrarySort sort) {
  switch (sort) {
    case CaptureLibrarySort::newest: return itemTr("Newest First");
    case CaptureLibrarySort::oldest: return itemTr("Oldest First");
    case CaptureLibrarySort::name: return itemTr("Name");
    case CaptureLibrarySort::modified: return itemTr("Recently Modified");
  }
  return {};
}

size_t qHash(const CaptureLibraryScope &scope, size_t seed) noexcept {
  const auto payload = std::visit(
      [](const auto &value) -> QString {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, CaptureLibraryScope::Kind>) return enumName(value.filter);
        else if constexpr (std::is_same_v<T, CaptureLibraryScope::Category>) return enumName(value.category);
        else return value.key;
      },
      scope.value);
  return qHashMulti(seed, int(scope.value.index()), payload);
}
