#pragma once

#include "shelf/ShelfSettings.h"

class UserDefaults;

// The shelf's settings as the user set them in the application's preferences.
class PreferenceShelfSettings final : public ShelfSettings {
public:
  // The store outlives the settings.
  explicit PreferenceShelfSettings(const UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] bool isAfterCaptureEnabled(AfterCaptureAction action, AfterCaptureType type) const override;
  [[nodiscard]] bool saveButtonUsesConfiguredFolder() const override;
  [[nodiscard]] bool previewCloseAfterDragging() const override;
  [[nodiscard]] QString exportDirectory() const override;
  [[nodiscard]] std::pair<QString, QString> exportFormatFile() const override;

private:
  const UserDefaults &m_defaults;
};
