#include "CaptureSource.h"

#include "platform/JsonReader.h"

#include <QHashFunctions>

namespace {
const QString kBundleIdentifier = QStringLiteral("bundleIdentifier");
const QString kAppName = QStringLiteral("appName");
const QString kWindowTitle = QStringLiteral("windowTitle");

// An optional member of another type is dropped rather than failing the source.
std::optional<QString> lenientString(const QJsonObject &object, const QString &key) {
  if (JsonReader::isAbsent(object, key)) return std::nullopt;
  JsonReader reader;
  return reader.string(object, key, {});
}
}  // namespace

QJsonObject CaptureSource::toJson() const {
  QJsonObject object;
  if (bundleIdentifier) object.insert(kBundleIdentifier, *bundleIdentifier);
  object.insert(kAppName, appName);
  if (windowTitle) object.insert(kWindowTitle, *windowTitle);
  return object;
}

std::optional<CaptureSource> CaptureSource::fromJson(const QJsonValue &value) {
  JsonReader reader;
  const auto object = reader.object(value, {});
  if (!object) return std::nullopt;
  const auto appName = reader.string(*object, kAppName, {});
  if (!appName) return std::nullopt;
  CaptureSource source;
  source.appName = *appName;
  source.bundleIdentifier = lenientString(*object, kBundleIdentifier);
  source.windowTitle = lenientString(*object, kWindowTitle);
  return source;
}

size_t qHash(const CaptureSource &source, size_t seed) noexcept {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, source.bundleIdentifier.has_value());
  if (source.bundleIdentifier) seed = combine(seed, *source.bundleIdentifier);
  seed = combine(seed, source.appName);
  seed = combine(seed, source.windowTitle.has_value());
  if (source.windowTitle) seed = combine(seed, *source.windowTitle);
  return seed;
}
