#pragma once

#include "recording/RecordingShortcutKeys.h"

class UserDefaults;

// The recording's own shortcut is the screen-recording capture key: it opens
// the bar and, once the bar has made way for what is recorded, stops the
// recording.
class AppRecordingShortcutKeys final : public RecordingShortcutKeys {
public:
  explicit AppRecordingShortcutKeys(const UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] QList<RecordingShortcutKey> recordingShortcutKeys() const override;

private:
  const UserDefaults &m_defaults;
};
