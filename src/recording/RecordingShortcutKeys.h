#pragma once

#include <QList>
#include <qnamespace.h>

// A key combination of the application's own: the keysym its grab is made
// for and the modifiers held with it.
struct RecordingShortcutKey {
  quint32 keysym = 0;
  Qt::KeyboardModifiers modifiers;

  bool operator==(const RecordingShortcutKey &) const = default;
};

// The shortcuts that start and stop a recording, which its keystroke captions
// leave out: a caption of the key that stopped it would end every recording.
class RecordingShortcutKeys {
public:
  virtual ~RecordingShortcutKeys() = default;

  // GUI thread: the shortcuts as they are set now.
  [[nodiscard]] virtual QList<RecordingShortcutKey> recordingShortcutKeys() const = 0;
};
