#pragma once

#include "desktop/GlimmoraPreferences.h"

#include <QWidget>

class CaptureHotkeySettingsSection;
class SettingsRow;
class UserDefaults;
struct SettingsContext;

// The Captures pane: the shortcuts of the four still captures, how a capture
// is taken, how the annotation editor opens, what happens after a screenshot
// and the image format with its quality. No state of its own: every control
// is bound to its setting.
class ScreenshotsSettingsPane final : public QWidget {
  Q_OBJECT
public:
  explicit ScreenshotsSettingsPane(SettingsContext &context, QWidget *parent = nullptr);

  [[nodiscard]] CaptureHotkeySettingsSection *shortcuts() const { return m_shortcuts; }
  [[nodiscard]] SettingsRow *qualityRow() const { return m_qualityRow; }

  // The Format row's value: the stored format, else JPEG when automatic
  // compression is on, else PNG.
  [[nodiscard]] static ScreenshotExportFormat shownFormat(const UserDefaults &defaults);
  // Choosing a format stores it and whether it compresses.
  static void chooseFormat(ScreenshotExportFormat format, UserDefaults &defaults);

private:
  QWidget *makeCaptureGroup();
  QWidget *makeEditorGroup();
  QWidget *makeFormatGroup();

  SettingsContext &m_context;
  CaptureHotkeySettingsSection *m_shortcuts;
  SettingsRow *m_qualityRow = nullptr;
};
