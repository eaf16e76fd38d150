#pragma once

#include "Engine/AnnoShape.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QUrl;

// The sidecar document of an annotated capture: what is needed to open it
// again for editing (shapes, arrow bindings, background look). It lies beside
// the capture as "<capture file name>.glimmora"; the unedited image beside it
// is found by the history's naming rule, never by `baseImageFileName`, which
// only informs.
struct AnnotationDocument {
  // The format version written.
  static constexpr qint64 kCurrentVersion = 2;

  qint64 version = kCurrentVersion;
  QString baseImageFileName;
  QList<Engine::AnnoShape> shapes;
  QList<Engine::ArrowBinding> bindings;
  // As stored: made live (limited to the import ranges) by the editor.
  AnnotationBackgroundSettings background;

  bool operator==(const AnnotationDocument &) const = default;

  // All five keys, empty arrays and an empty base name included. Refuses a
  // document holding a number that is not finite (JSON cannot carry it); the
  // failure names where it lies.
  [[nodiscard]] Result<QJsonObject> toJson() const;

  // "version" absent reads as 1, "baseImageFileName" as empty; "background"
  // is required. Up to version 1 "shapes" and "bindings" are not read at all;
  // from version 2 on, any version, they are (absent or null: empty). Any
  // error, also in one shape or binding, fails the whole document; the
  // failure names the member where reading stopped ("shapes[2].kind.geo: ...").
  [[nodiscard]] static Result<AnnotationDocument> fromJson(const QJsonValue &value);

  // What the editor accepts from a sidecar file's bytes: a decodable document
  // within the limits below, with its numbers brought into their ranges (the
  // background into a style import's, shape sizes and coordinates into
  // drawable bounds) and wallpaper references that are not plain absolute
  // paths dropped. Anything else fails, so that a damaged sidecar can neither
  // hang the editor nor exhaust its memory.
  [[nodiscard]] static Result<AnnotationDocument> fromSidecarBytes(const QByteArray &bytes);
  // Reads the sidecar of a capture; fails when it is missing, too large,
  // unreadable or not acceptable as above.
  [[nodiscard]] static Result<AnnotationDocument> readSidecar(const QUrl &capture);

  // Limits of an acceptable sidecar.
  static constexpr qint64 kMaximumFileBytes = qint64(32) << 20;
  static constexpr qsizetype kMaximumShapes = 10'000;
  static constexpr qsizetype kMaximumPointsPerStroke = 100'000;
  static constexpr qsizetype kMaximumPoints = 1'000'000;
  static constexpr qsizetype kMaximumTextLength = 10'000;
  // Page units (image pixels).
  static constexpr double kMaximumCoordinate = 1'000'000;
  static constexpr double kMaximumLength = 100'000;
  static constexpr double kMaximumStrokeWidth = 2'000;
  static constexpr double kMaximumFontSize = 2'000;
};
