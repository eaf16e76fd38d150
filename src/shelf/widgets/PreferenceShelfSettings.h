#pragma once

#include "shelf/ShelfSettings.h"

// The shelf's settings as the user set them in the application's preferences.
class PreferenceShelfSettings final : public ShelfSettings {
public:
  [[nodiscard]] bool isAfterCaptureEnabled(AfterCaptureAction action, AfterCaptureType type) const override;
  [[nodiscard]] bool saveButtonUsesConfiguredFolder() const override;
  [[nodiscard]] bool previewCloseAfterDragging() const override;
  [[nodiscard]] QString exportDirectory() const override;
  [[nodiscard]] std::pair<QString, QString> exportFormatFile() const override;
};
