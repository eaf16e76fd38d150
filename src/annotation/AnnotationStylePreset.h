#pragma once

#include "Engine/AnnotationSwatch.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

class UserDefaults;

// The last used tool style, remembered across windows and launches under the
// settings key "annotationStylePreset" (its JSON as data). The dash style is
// not part of it.
struct AnnotationStylePreset {
  QString selectedToolRawValue = QStringLiteral("rectangle");
  QString swatchID = QStringLiteral("red");
  // Present only for a colour that is not one of the built-in list.
  std::optional<Engine::AnnotationSwatch> customSwatch;
  double strokeWidth = 4;  // reference units
  double redactionDensity = 0.55;
  // Raw value of the font family; the default names none and reads as pro.
  QString textFontName = QStringLiteral("SF Pro");
  double textFontSize = 48;
  bool textIsBold = true;
  bool textIsItalic = false;
  bool textIsUnderline = false;
  qint64 textAlignmentRawValue = 0;

  bool operator==(const AnnotationStylePreset &) const = default;

  // The custom swatch when present, else the built-in colour with that id, else red.
  [[nodiscard]] Engine::AnnotationSwatch swatch() const;

  // Fails when a number is not finite.
  [[nodiscard]] Result<QByteArray> encoded() const;
  // Every key but "customSwatch" required with its type; fails otherwise.
  [[nodiscard]] static Result<AnnotationStylePreset> decoded(const QByteArray &bytes);
};

// Reads and writes the stored preset.
namespace AnnotationPresetStore {

inline const QString kKey = QStringLiteral("annotationStylePreset");

// The stored preset, or a new one when nothing decodable is stored (the bad
// bytes stay until the next save).
[[nodiscard]] AnnotationStylePreset load(const UserDefaults &defaults);
// Replaces the stored preset; stores nothing when it cannot be encoded.
void save(UserDefaults &defaults, const AnnotationStylePreset &preset);

}  // namespace AnnotationPresetStore
