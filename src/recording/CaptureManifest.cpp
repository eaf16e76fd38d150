#include "CaptureManifest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

std::optional<CaptureManifest> CaptureManifest::decode(const QByteArray &json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue created = object.value(QStringLiteral("createdAt"));
  const QJsonValue duration = object.value(QStringLiteral("duration"));
  const QJsonValue width = object.value(QStringLiteral("pixelWidth"));
  const QJsonValue height = object.value(QStringLiteral("pixelHeight"));
  if (!created.isString() || !duration.isDouble() || !width.isDouble() || !height.isDouble()) return std::nullopt;
  CaptureManifest manifest;
  manifest.createdAt = QDateTime::fromString(created.toString(), Qt::ISODate);
  manifest.duration = duration.toDouble();
  if (!manifest.createdAt.isValid() || !std::isfinite(manifest.duration)) return std::nullopt;
  manifest.pixelWidth = width.toInt();
  manifest.pixelHeight = height.toInt();
  return manifest;
}

std::optional<CaptureManifest> CaptureManifest::read(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return decode(file.readAll());
}
