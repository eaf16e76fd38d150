#pragma once

#include <QWidget>

class CaptureHotkeySettingsSection;
struct SettingsContext;

// The Recordings pane: the shortcut that shows or hides the recording bar,
// what runs after a recording, what happens after an export of the Studio,
// and the way to the recording projects.
class VideoSettingsPane final : public QWidget {
  Q_OBJECT
public:
  explicit VideoSettingsPane(SettingsContext &context, QWidget *parent = nullptr);

  [[nodiscard]] CaptureHotkeySettingsSection *shortcuts() const { return m_shortcuts; }

private:
  CaptureHotkeySettingsSection *m_shortcuts;
};
