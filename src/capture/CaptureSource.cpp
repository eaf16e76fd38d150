#include "CaptureSource.h"

#include <QHashFunctions>

namespace {
const QString kBundleIdentifier = QStringLiteral("bundleIdentifier");
const QString kAppName = QStringLiteral("appName");
const QString kWindowTitle = QStringLiteral("windowTitle");

std::optional<QString> optionalString(const QJsonObject &object, const QString &key) {
  const QJsonValue value = object.value(key);
  if (value.isString()) return value.toString();
  return std::nullopt;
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
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue appName = object.value(kAppName);
  if (!appName.isString()) return std::nullopt;
  CaptureSource source;
  source.appName = appName.toString();
  source.bundleIdentifier = optionalString(object, kBundleIdentifier);
  source.windowTitle = optionalString(object, kWindowTitle);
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
