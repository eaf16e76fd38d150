#pragma once

#include "studio/document/RecordingStudioStyle.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <vector>

class UserDefaults;

// A saved Studio look with its name.
struct RecordingStudioStylePreset {
  QUuid id;
  QString name;
  RecordingStudioStyle style;

  bool operator==(const RecordingStudioStylePreset &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<RecordingStudioStylePreset> fromJson(const QJsonValue &value,
                                                                          JsonReader &reader,
                                                                          const QString &path = {});
};

// The saved Studio styles and the one used for new recordings, kept in the
// user defaults. Main thread only.
class RecordingStudioStylePresetStore final : public QObject {
  Q_OBJECT
public:
  static constexpr const char *kLibraryKey = "recordingStudioStylePresetLibrary.v1";
  // Where library data that could not be read is copied before it is replaced.
  static constexpr const char *kRecoveryKey = "recordingStudioStylePresetLibrary.v1.recovery";
  static constexpr qsizetype kLongestName = 48;

  explicit RecordingStudioStylePresetStore(UserDefaults &defaults, QObject *parent = nullptr);

  [[nodiscard]] const std::vector<RecordingStudioStylePreset> &presets() const { return m_presets; }
  [[nodiscard]] std::optional<QUuid> activePresetID() const { return m_activePresetID; }
  // The style for new recordings, unless its wallpaper file is gone.
  [[nodiscard]] std::optional<RecordingStudioStylePreset> activePreset() const;

  // Nothing for an empty or taken name, or a style whose wallpaper is gone.
  std::optional<RecordingStudioStylePreset> savePreset(const QString &name, const RecordingStudioStyle &style);
  std::optional<RecordingStudioStylePreset> deletePreset(const QUuid &id);
  void setActivePreset(const std::optional<QUuid> &id);

  // Runs of white space become one space, ends trimmed, at most 48 characters.
  [[nodiscard]] static QString normalizedName(const QString &name);
  // Names compare alike regardless of case and diacritics.
  [[nodiscard]] static bool sameName(const QString &a, const QString &b);
  [[nodiscard]] static std::vector<RecordingStudioStylePreset> starterPresets();

Q_SIGNALS:
  void presetsChanged();
  void activePresetIDChanged();

private:
  void setPresets(std::vector<RecordingStudioStylePreset> presets);
  void setActiveID(const std::optional<QUuid> &id);
  void write();

  UserDefaults &m_defaults;
  std::vector<RecordingStudioStylePreset> m_presets;
  std::optional<QUuid> m_activePresetID;
  // The stored library did not decode: copy it aside before the first write.
  bool m_keepsUnreadableData = false;
};
