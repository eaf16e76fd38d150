#include "RecordingKeystrokeRecorder.h"

#include "platform/MonotonicClock.h"
#include "platform/Keysym.h"
#include "platform/ShortcutText.h"
#include "platform/XInputCapture.h"
#include "recording/RecordingLog.h"

#include <algorithm>

namespace {

constexpr double kDuplicateWindowSeconds = 0.05;
constexpr double kKeystrokeTailSeconds = 0.5;
constexpr quint32 kCapsLock = 0xffe5;

struct SpecialKey {
  quint32 keysym;
  Qt::Key key;
};

// The keys recorded even without a modifier; the keypad's navigation keys
// read like the main ones.
constexpr SpecialKey kSpecialKeys[] = {
    {0xff0d, Qt::Key_Return},   {0xff09, Qt::Key_Tab},      {0x0020, Qt::Key_Space},    {0xff08, Qt::Key_Backspace},
    {0xff1b, Qt::Key_Escape},   {0xff0b, Qt::Key_Clear},    {0xff8d, Qt::Key_Enter},    {0xff50, Qt::Key_Home},
    {0xff55, Qt::Key_PageUp},   {0xffff, Qt::Key_Delete},   {0xff57, Qt::Key_End},      {0xff56, Qt::Key_PageDown},
    {0xff51, Qt::Key_Left},     {0xff53, Qt::Key_Right},    {0xff54, Qt::Key_Down},     {0xff52, Qt::Key_Up},
    {0xff95, Qt::Key_Home},     {0xff9a, Qt::Key_PageUp},   {0xff9f, Qt::Key_Delete},   {0xff9c, Qt::Key_End},
    {0xff9b, Qt::Key_PageDown}, {0xff96, Qt::Key_Left},     {0xff98, Qt::Key_Right},    {0xff99, Qt::Key_Down},
    {0xff97, Qt::Key_Up},
};

// F1 to F19.
constexpr quint32 kFirstFunctionKey = 0xffbe;
constexpr int kFunctionKeyCount = 19;

// The keycodes X11 can send.
constexpr int kFirstKeycode = 8;
constexpr int kLastKeycode = 255;

}  // namespace

RecordingKeystrokeRecorder::RecordingKeystrokeRecorder() = default;

RecordingKeystrokeRecorder::~RecordingKeystrokeRecorder() { stop(); }

std::optional<QString> RecordingKeystrokeRecorder::specialKeyLabel(quint32 keysym) {
  for (const SpecialKey &key : kSpecialKeys)
    if (key.keysym == keysym) return ShortcutText::keyName(key.key);
  if (keysym >= kFirstFunctionKey && keysym < kFirstFunctionKey + kFunctionKeyCount)
    return ShortcutText::keyName(Qt::Key(Qt::Key_F1 + int(keysym - kFirstFunctionKey)));
  return std::nullopt;
}

std::optional<RecordingKeystrokeRecorder::Modifier> RecordingKeystrokeRecorder::modifierOf(quint32 keysym) {
  switch (keysym) {
    case 0xffe3:  // Control_L
    case 0xffe4:  // Control_R
      return Modifier::command;
    case 0xffe9:  // Alt_L
    case 0xffea:  // Alt_R
    case 0xffe7:  // Meta_L
    case 0xffe8:  // Meta_R
      return Modifier::option;
    case 0xffeb:  // Super_L
    case 0xffec:  // Super_R
    case 0xffed:  // Hyper_L
    case 0xffee:  // Hyper_R
      return Modifier::control;
    case 0xffe1:  // Shift_L
    case 0xffe2:  // Shift_R
      return Modifier::shift;
    default:
      // AltGr (ISO_Level3_Shift, Mode_switch) and everything else: no modifier.
      return std::nullopt;
  }
}

QStringList RecordingKeystrokeRecorder::modifierNames(Modifiers modifiers) {
  Qt::KeyboardModifiers held;
  if (modifiers & Modifier::command) held |= Qt::ControlModifier;
  if (modifiers & Modifier::option) held |= Qt::AltModifier;
  if (modifiers & Modifier::control) held |= Qt::MetaModifier;
  if (modifiers & Modifier::shift) held |= Qt::ShiftModifier;
  return ShortcutText::modifierNames(held);
}

RecordingKeystrokeRecorder::Modifiers RecordingKeystrokeRecorder::fromQt(Qt::KeyboardModifiers modifiers) {
  Modifiers result;
  if (modifiers & Qt::ControlModifier) result |= Modifier::command;
  if (modifiers & Qt::AltModifier) result |= Modifier::option;
  if (modifiers & Qt::MetaModifier) result |= Modifier::control;
  if (modifiers & Qt::ShiftModifier) result |= Modifier::shift;
  return result;
}

std::optional<QString> RecordingKeystrokeRecorder::characterLabel(quint32 keysym) {
  const char32_t character = Keysym::toUtf32(keysym);
  if (character == 0) return std::nullopt;
  const QString text = QString::fromUcs4(&character, 1);
  if (text.isEmpty() || text.at(0).isSpace()) return std::nullopt;
  return text.toUpper();
}

bool RecordingKeystrokeRecorder::start(const QList<RecordingShortcutKey> &ownShortcuts) {
  stop();
  beginCapturing({});
  auto capture = std::make_unique<XInputCapture>();
  XInputCapture *raw = capture.get();
  auto started = capture->start(XInputCapture::Source::keys, [this, raw](const XInputCapture::Event &event) {
    if (event.kind != XInputCapture::Event::Kind::keyPress && event.kind != XInputCapture::Event::Kind::keyRelease)
      return;
    handle({event.kind == XInputCapture::Event::Kind::keyPress, event.detail, raw->keysym(event.detail, 0),
            event.repeat, event.uptime});
  });
  if (!started) {
    logLine(lcRecording, QStringLiteral("Keystroke event tap unavailable; keystrokes are not recorded."));
    return false;
  }
  // A grab is made for every key that gives the keysym (the keypad's digits
  // at their second level): each of them is the shortcut.
  QList<OwnShortcut> own;
  for (const RecordingShortcutKey &shortcut : ownShortcuts) {
    OwnShortcut keys{{}, fromQt(shortcut.modifiers)};
    for (int keycode = kFirstKeycode; keycode <= kLastKeycode; ++keycode)
      if (raw->keysym(keycode, 0) == shortcut.keysym || raw->keysym(keycode, 1) == shortcut.keysym)
        keys.keycodes.insert(keycode);
    if (!keys.keycodes.isEmpty()) own << keys;
  }
  {
    std::lock_guard lock(m_mutex);
    m_ownShortcuts = std::move(own);
  }
  m_capture = std::move(capture);
  return true;
}

void RecordingKeystrokeRecorder::beginCapturing(QList<OwnShortcut> ownShortcuts) {
  std::lock_guard lock(m_mutex);
  m_ownShortcuts = std::move(ownShortcuts);
  m_events.clear();
  m_recordedCount = 0;
  m_pauses.reset();
  m_heldModifierKeys.clear();
  m_heldKeys.clear();
  m_lastProcessedEventTimes.clear();
  m_isCapturing = true;
}

void RecordingKeystrokeRecorder::stop() {
  if (m_capture) m_capture->stop();
  m_capture.reset();
  std::lock_guard lock(m_mutex);
  m_isCapturing = false;
  m_heldModifierKeys.clear();
  m_heldKeys.clear();
  m_lastProcessedEventTimes.clear();
}

void RecordingKeystrokeRecorder::pause(double uptime) {
  std::lock_guard lock(m_mutex);
  m_pauses.pause(uptime);
}

void RecordingKeystrokeRecorder::resume(double uptime) {
  std::lock_guard lock(m_mutex);
  m_pauses.resume(uptime);
}

RecordingKeystrokeRecorder::Modifiers RecordingKeystrokeRecorder::heldModifiers() const {
  Modifiers held;
  for (const Modifier modifier : std::as_const(m_heldModifierKeys)) held |= modifier;
  return held;
}

void RecordingKeystrokeRecorder::handle(const KeyEvent &event) {
  std::lock_guard lock(m_mutex);
  if (!m_isCapturing) return;
  // The same key event seen twice within 50 ms counts once.
  const qint64 key = qint64(event.press ? 1 : 2) * 65536 + event.keycode;
  if (const auto last = m_lastProcessedEventTimes.constFind(key);
      last != m_lastProcessedEventTimes.constEnd() && event.uptime - *last < kDuplicateWindowSeconds)
    return;
  m_lastProcessedEventTimes.insert(key, event.uptime);

  if (!event.press) {
    m_heldKeys.remove(event.keycode);
    m_heldModifierKeys.remove(event.keycode);
    return;
  }
  // A key held down is recorded once.
  if (event.repeat || m_heldKeys.contains(event.keycode)) return;
  m_heldKeys.insert(event.keycode);
  if (const auto modifier = modifierOf(event.keysym)) {
    m_heldModifierKeys.insert(event.keycode, *modifier);
    return;
  }
  if (event.keysym == kCapsLock) {
    record({}, ShortcutText::keyName(Qt::Key_CapsLock), event.uptime);
    return;
  }
  const Modifiers modifiers = heldModifiers();
  for (const OwnShortcut &own : std::as_const(m_ownShortcuts))
    if (own.modifiers == modifiers && own.keycodes.contains(event.keycode)) return;
  if (const auto label = specialKeyLabel(event.keysym)) {
    record(modifierNames(modifiers), *label, event.uptime);
    return;
  }
  if (modifiers == Modifiers() || modifiers == Modifiers(Modifier::shift)) return;
  if (const auto label = characterLabel(event.keysym)) record(modifierNames(modifiers), *label, event.uptime);
}

void RecordingKeystrokeRecorder::record(const QStringList &modifiers, const QString &key, double uptime) {
  if (m_pauses.isInPause(uptime)) return;
  m_events.append({uptime, modifiers, key});
  ++m_recordedCount;
  if (m_events.size() > kMaximumEvents) m_events.remove(0, m_events.size() - kMaximumEvents);
}

QList<RecordingKeystrokeEvent> RecordingKeystrokeRecorder::convert(const QList<CapturedKeystroke> &keystrokes,
                                                                   const RecordingPauseTimeline &pauses,
                                                                   double sessionStartUptime, double duration, double now) {
  QList<RecordingKeystrokeEvent> result;
  for (const CapturedKeystroke &keystroke : keystrokes) {
    const double time = pauses.movieTime(keystroke.uptime, sessionStartUptime, now);
    if (time < 0 || time > duration + kKeystrokeTailSeconds) continue;
    result.append({std::min(time, duration), keystroke.modifiers, keystroke.key});
  }
  return result;
}

RecordingKeystrokeRecorder::Recording RecordingKeystrokeRecorder::takeRecordedSince(JournalCursor &cursor) const {
  std::lock_guard lock(m_mutex);
  // The oldest keystrokes may have gone past the bound since the last look.
  const qint64 first = m_recordedCount - m_events.size();
  const qint64 from = std::clamp(cursor.taken - first, qint64(0), qint64(m_events.size()));
  cursor.taken = m_recordedCount;
  return {m_events.mid(qsizetype(from)), m_pauses};
}

QList<RecordingKeystrokeEvent> RecordingKeystrokeRecorder::finish(double sessionStartUptime, double duration) {
  std::lock_guard lock(m_mutex);
  QList<RecordingKeystrokeEvent> result = convert(m_events, m_pauses, sessionStartUptime, duration, MonotonicClock::now());
  m_events.clear();
  m_pauses.reset();
  return result;
}
