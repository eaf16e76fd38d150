#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct AnnotationBackgroundPreset;

// Why a style file could not be exported, read or imported. `fileSystem`
// carries the system's own message.
enum class AnnotationBackgroundPresetTransferError {
  unsupportedVersion,
  presetNotFound,
  invalidJSON,
  invalidFormat,
  emptyFile,
  tooManyPresets,
  fileTooLarge,
  fileSystem
};

// The failure of one kind with its user-facing text; `version` is only used
// by unsupportedVersion.
[[nodiscard]] Failure presetTransferFailure(AnnotationBackgroundPresetTransferError kind, qint64 version = 0);

// A background look as it travels between machines: the stored look without a
// wallpaper reference. Fills are none, a colour or a gradient.
struct PortableBackgroundSettings {
  // As read: made live only by annotationSettings().
  AnnotationBackgroundSettings look;
  // Set only on export, when the look's fill was a local wallpaper; never written.
  bool didOmitWallpaper = false;

  bool operator==(const PortableBackgroundSettings &) const = default;

  // The export form: no clamping; a wallpaper fill becomes no fill.
  [[nodiscard]] static PortableBackgroundSettings from(const AnnotationBackgroundSettings &settings);
  // The import form: defaults overridden by the file, every number clamped to
  // its range, texts and colour lists cut, no wallpaper.
  [[nodiscard]] AnnotationBackgroundSettings annotationSettings() const;

  // "style" is {"type": "none" | "solid" | "gradient", "color" | "gradient": ...}.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<PortableBackgroundSettings> fromJson(const QJsonValue &value);
};

// A style file: "format", "version" and the list of named portable looks.
struct AnnotationBackgroundPresetTransferFile {
  static constexpr const char *kFormat = "glimmora-screenshot-presets";
  static constexpr const char *kExtension = "glimmora-preset";
  static constexpr const char *kMimeType = "application/x-glimmora-preset";
  static constexpr qint64 kMaximumBytes = 1'000'000;
  static constexpr qsizetype kMaximumPresets = 100;

  struct Preset {
    QString name;
    PortableBackgroundSettings settings;
    // Parts of the look left out of the file; the only one is the wallpaper.
    bool omittedWallpaper = false;
    bool operator==(const Preset &) const = default;
  };

  QString format;
  qint64 version = 0;
  QList<Preset> presets;

  bool operator==(const AnnotationBackgroundPresetTransferFile &) const = default;

  // The file for one saved style: one entry, its wallpaper noted as omitted
  // when its fill was a local wallpaper.
  [[nodiscard]] static AnnotationBackgroundPresetTransferFile from(const AnnotationBackgroundPreset &preset);

  // Pretty-printed JSON with sorted keys and unescaped slashes.
  // Fails when the look holds a number JSON cannot carry.
  [[nodiscard]] Result<QByteArray> encodedData() const;

  // Reads and decodes a file without checking its format, version or count.
  // Files over kMaximumBytes are refused before they are decoded.
  [[nodiscard]] static Result<AnnotationBackgroundPresetTransferFile> load(const QString &path);
  [[nodiscard]] static Result<AnnotationBackgroundPresetTransferFile> decode(const QByteArray &data);

  // The entries after checking format, version and count, in that order.
  [[nodiscard]] Result<QList<Preset>> validatedPresets() const;
};
