#pragma once

#include "capture/AfterCaptureActions.h"

#include <QString>

#include <utility>

// The settings the shelf reads, each at the moment it acts (the user may
// change them while cards show). GUI thread.
class ShelfSettings {
public:
  virtual ~ShelfSettings() = default;

  // Whether `action` follows a capture of `type`.
  [[nodiscard]] virtual bool isAfterCaptureEnabled(AfterCaptureAction action, AfterCaptureType type) const = 0;
  // Whether a card's Save writes into the export folder without asking where.
  [[nodiscard]] virtual bool saveButtonUsesConfiguredFolder() const = 0;
  // Whether a card dragged out of the shelf goes from it.
  [[nodiscard]] virtual bool previewCloseAfterDragging() const = 0;
  // The export folder; empty when there is none.
  [[nodiscard]] virtual QString exportDirectory() const = 0;
  // The extension and the name filter of the configured export format.
  [[nodiscard]] virtual std::pair<QString, QString> exportFormatFile() const = 0;
};
