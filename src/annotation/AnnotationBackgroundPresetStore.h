#pragma once

#include "annotation/AnnotationActivePreset.h"
#include "annotation/AnnotationBackgroundPresetTransferFile.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

class UserDefaults;

// A saved screenshot style: its identity, its look as stored and its name.
struct AnnotationBackgroundPreset {
  QUuid id;
  // As stored: applying the style makes it live (`live()`).
  AnnotationBackgroundSettings background;
  QString name;
  bool operator==(const AnnotationBackgroundPreset &) const = default;

  // A style is usable unless its fill is a wallpaper file that is gone.
  [[nodiscard]] bool isUsable() const;

  [[nodiscard]] QJsonObject toJson() const;
  // "id", "name" and "background", all required; the failure names where reading stopped.
  [[nodiscard]] static Result<AnnotationBackgroundPreset> fromJson(const QJsonValue &value);
};

struct AnnotationBackgroundPresetImportResult {
  // The styles added, in file order, with their new ids and final names.
  QList<AnnotationBackgroundPreset> presets;
  // How many of them came without the wallpaper their file left out.
  int omittedWallpaperCount = 0;
};

// True when the fill is a wallpaper file that no longer exists.
[[nodiscard]] bool hasMissingCustomWallpaper(const AnnotationBackgroundSettings &settings);
// A copy in which what a user cannot see differ is made equal: the remembered
// wallpaper outside a wallpaper fill, a disabled blur's and border's values.
[[nodiscard]] AnnotationBackgroundSettings presetComparable(const AnnotationBackgroundSettings &settings);

// The library of saved screenshot styles, kept as one JSON document in the
// settings. It reads the document once, repairs duplicate ids and clashing
// names, migrates the older two-key form and seeds starter styles on a first
// start. Bytes that cannot be read are kept and parked under a recovery key
// (never over an earlier recovery copy) by the first write. A library written
// by a newer version is read as far as it can be and is read-only: every
// change is refused, so nothing looks done that would vanish at quit.
// Thread-safety: main thread only.
class AnnotationBackgroundPresetStore final : public QObject, public AnnotationActivePreset {
  Q_OBJECT
public:
  static constexpr const char *kLibraryKey = "annotationBackgroundPresetLibrary.v1";
  static constexpr const char *kRecoveryKey = "annotationBackgroundPresetLibrary.v1.recovery";
  static constexpr const char *kLegacyPresetsKey = "annotationBackgroundPresets";
  static constexpr const char *kLegacyActiveKey = "annotationBackgroundActivePresetID";
  static constexpr qsizetype kMaximumNameLength = 48;

  explicit AnnotationBackgroundPresetStore(UserDefaults &defaults, QObject *parent = nullptr);

  [[nodiscard]] const QList<AnnotationBackgroundPreset> &presets() const { return m_presets; }
  [[nodiscard]] std::optional<QUuid> activePresetID() const { return m_activePresetID; }
  // The marked style, when it is usable.
  [[nodiscard]] std::optional<AnnotationBackgroundPreset> activePreset() const override;

  [[nodiscard]] std::optional<AnnotationBackgroundPreset> preset(const std::optional<QUuid> &id) const;
  [[nodiscard]] std::optional<AnnotationBackgroundPreset> preset(const QString &name) const;

  // Nothing when the name is empty or taken, the look's wallpaper is gone or
  // the library is read-only.
  std::optional<AnnotationBackgroundPreset> savePreset(const QString &name, const AnnotationBackgroundSettings &settings);
  // Nothing when no style has the id or the library is read-only.
  std::optional<AnnotationBackgroundPreset> deletePreset(const QUuid &id);
  // Marks a usable style active, or clears the mark with nothing; does
  // nothing while the library is read-only.
  void setActivePreset(const std::optional<QUuid> &id);

  [[nodiscard]] Result<AnnotationBackgroundPresetTransferFile> transferFile(const QUuid &id) const;
  // Fails with readOnlyNotice() while the library is read-only.
  Result<AnnotationBackgroundPresetImportResult> importTransferFile(const AnnotationBackgroundPresetTransferFile &file);

  // Whitespace runs become one space, ends trimmed, cut to 48 characters.
  [[nodiscard]] static QString normalizedName(const QString &name);
  // Case- and accent-insensitive comparison in the user's locale.
  [[nodiscard]] static bool isSameName(const QString &a, const QString &b);
  // The base, or the first "base n" (n from 2) that is no taken name.
  [[nodiscard]] static QString uniqueName(const QString &base, const QStringList &taken);
  [[nodiscard]] static QList<AnnotationBackgroundPreset> starterPresets();

  // Whether the styles may be changed; false for a library of a newer version.
  [[nodiscard]] bool isWritable() const { return !m_libraryIsNewer; }
  // Why the styles cannot be changed, for the user.
  [[nodiscard]] static QString readOnlyNotice();

Q_SIGNALS:
  void presetsChanged();
  void activePresetIDChanged();

private:
  void setPresets(QList<AnnotationBackgroundPreset> presets);
  void setActiveID(std::optional<QUuid> id);
  void load();
  void persist();
  [[nodiscard]] QString freeRecoveryKey() const;

  UserDefaults &m_defaults;
  std::optional<QByteArray> m_unreadableLibraryData;
  bool m_libraryIsNewer = false;
  QList<AnnotationBackgroundPreset> m_presets;
  std::optional<QUuid> m_activePresetID;
};
