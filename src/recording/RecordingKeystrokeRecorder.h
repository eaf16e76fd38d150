#pragma once

#include "recording/PointerCaptureFile.h"
#include "recording/RecordingPauseTimeline.h"
#include "recording/RecordingShortcutKeys.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <mutex>
#include <optional>

class XInputCapture;

// Records the keystrokes a recording shows as captions: shortcuts (a key with
// Ctrl, Alt or Super, or with Shift and one of those), special keys (Return,
// Tab, Space, Escape, arrows, navigation and function keys) even alone, and
// every press of Caps Lock. Typing alone (a character, with Shift or not) is
// never recorded, and AltGr never counts as a modifier, so the characters of
// a password never become a recorded shortcut. The application's own
// recording shortcuts are never recorded either.
//
// Modifiers and special keys are stored in the desktop's words, as its
// shortcuts are written ("Ctrl", "Alt", "Shift", "Return", "Left").
// Thread-safety: events arrive on the input capture's thread; the rest on the owner's.
class RecordingKeystrokeRecorder final {
public:
  enum class Modifier { control = 0x1, option = 0x2, shift = 0x4, command = 0x8, function = 0x10 };
  Q_DECLARE_FLAGS(Modifiers, Modifier)

  // One key going down or up, with the unshifted keysym of its key.
  struct KeyEvent {
    bool press = true;
    int keycode = 0;
    quint32 keysym = 0;
    bool repeat = false;
    double uptime = 0;
  };

  static constexpr int kMaximumEvents = 4000;

  RecordingKeystrokeRecorder();
  ~RecordingKeystrokeRecorder();

  // One of the application's own shortcuts as the keyboard sends it: any of
  // these keys with exactly these modifiers held.
  struct OwnShortcut {
    QSet<int> keycodes;
    Modifiers modifiers;
    bool operator==(const OwnShortcut &) const = default;
  };

  // Clears what was recorded and starts listening, leaving out `ownShortcuts`;
  // false (with a log line) when the display server cannot report keys.
  bool start(const QList<RecordingShortcutKey> &ownShortcuts);
  void stop();
  void pause(double uptime);
  void resume(double uptime);
  // The keystrokes on the movie's timeline, paused spans left out; those
  // before the first frame or more than 0.5 s after the end are dropped.
  // Empties the recorder.
  [[nodiscard]] QList<RecordingKeystrokeEvent> finish(double sessionStartUptime, double duration);

  // One keystroke as stamped on the clock.
  struct CapturedKeystroke {
    double uptime = 0;
    QStringList modifiers;
    QString key;
    bool operator==(const CapturedKeystroke &) const = default;
  };
  // The keystrokes on the movie's timeline; `now` closes a pause still open.
  [[nodiscard]] static QList<RecordingKeystrokeEvent> convert(const QList<CapturedKeystroke> &keystrokes,
                                                              const RecordingPauseTimeline &pauses,
                                                              double sessionStartUptime, double duration, double now);

  // How many keystrokes a journal has taken.
  struct JournalCursor {
    qint64 taken = 0;
  };
  struct Recording {
    QList<CapturedKeystroke> keystrokes;
    RecordingPauseTimeline pauses;
  };
  // The keystrokes recorded after the cursor (with the pauses as they
  // stand), and moves the cursor past them.
  [[nodiscard]] Recording takeRecordedSince(JournalCursor &cursor) const;

  // Takes one event as the capture delivers it (also from tests).
  void handle(const KeyEvent &event);
  // Starts taking events without a display server (tests).
  void beginCapturing(QList<OwnShortcut> ownShortcuts);

  [[nodiscard]] static std::optional<QString> specialKeyLabel(quint32 keysym);
  [[nodiscard]] static std::optional<Modifier> modifierOf(quint32 keysym);
  // The desktop's names of the modifiers, in its order; the function key has none.
  [[nodiscard]] static QStringList modifierNames(Modifiers modifiers);
  // Ctrl, Alt, Super and Shift as the recorder names them; the rest is dropped.
  [[nodiscard]] static Modifiers fromQt(Qt::KeyboardModifiers modifiers);
  // The label of an ordinary key: its character in upper case; none for
  // white space or a key without a character.
  [[nodiscard]] static std::optional<QString> characterLabel(quint32 keysym);

private:

  void record(const QStringList &modifiers, const QString &key, double uptime);
  [[nodiscard]] Modifiers heldModifiers() const;

  std::unique_ptr<XInputCapture> m_capture;
  mutable std::mutex m_mutex;
  QList<CapturedKeystroke> m_events;
  // Keystrokes recorded in all, counting those the bound let go of.
  qint64 m_recordedCount = 0;
  RecordingPauseTimeline m_pauses;
  bool m_isCapturing = false;
  // The keys of each modifier held down now.
  QHash<int, Modifier> m_heldModifierKeys;
  QSet<int> m_heldKeys;
  QHash<qint64, double> m_lastProcessedEventTimes;
  QList<OwnShortcut> m_ownShortcuts;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordingKeystrokeRecorder::Modifiers)
