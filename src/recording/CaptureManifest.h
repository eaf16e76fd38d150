#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The manifest "capture.json" of a recording project: what the recording
// holds and how its pointer is to be treated. Also the home of the one JSON
// coding of every document in a project folder.
struct CaptureManifest {
  // The application and window that were recorded ("source").
  struct Source {
    std::optional<QString> bundleIdentifier;
    QString appName;
    std::optional<QString> windowTitle;
    bool operator==(const Source &) const = default;
  };

  qint64 version = 1;
  QDateTime createdAt = QDateTime::currentDateTimeUtc();
  double duration = 0;  // seconds
  qint64 pixelWidth = 0;
  qint64 pixelHeight = 0;
  double pixelScale = 1;
  std::optional<quint32> sourceDisplayID;
  bool includesSystemAudio = false;
  bool includesMicrophone = false;
  std::optional<double> cameraLeadIn;  // seconds
  std::optional<qint64> cameraWidth;
  std::optional<qint64> cameraHeight;
  std::optional<bool> pointerSynthesized;
  std::optional<bool> pressEffectsBaked;
  std::optional<bool> pressEffectsEnabled;
  std::optional<Source> source;

  bool operator==(const CaptureManifest &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  // Requires the eight keys every manifest has; nothing for anything else.
  [[nodiscard]] static std::optional<CaptureManifest> fromJson(const QJsonObject &object);

  // The file's bytes through the shared coding; fails on a non-finite number.
  [[nodiscard]] Result<QByteArray> encode() const;
  [[nodiscard]] static std::optional<CaptureManifest> decode(const QByteArray &json);
  // A missing, unreadable or undecodable file gives nothing.
  [[nodiscard]] static std::optional<CaptureManifest> read(const QString &path);

  // The shared coding of project documents: compact JSON with sorted keys,
  // dates as ISO 8601 text in UTC with whole seconds ("2025-03-07T13:05:09Z"),
  // bytes as Base64; a non-finite number fails the encoding.
  [[nodiscard]] static Result<QByteArray> encodeDocument(const QJsonObject &document);
  // The object a file holds; nothing when it is not a JSON object.
  [[nodiscard]] static std::optional<QJsonObject> decodeDocument(const QByteArray &json);
  [[nodiscard]] static QString dateString(const QDateTime &date);
  // Internet date-time text without fractions of a second; nothing otherwise.
  [[nodiscard]] static std::optional<QDateTime> date(const QJsonValue &value);
  // Encodes and replaces the file atomically.
  [[nodiscard]] static Result<void> writeDocument(const QString &path, const QJsonObject &document);
  // The whole file, or nothing when it is missing or cannot be read. A file
  // that is no document (a link out of the folder, a pipe, a device, or larger
  // than any document of its name) is kept aside and reported.
  [[nodiscard]] static std::optional<QByteArray> readFile(const QString &path);
  // The most a project document of this file name holds.
  [[nodiscard]] static qint64 maximumDocumentBytes(const QString &path);
};
