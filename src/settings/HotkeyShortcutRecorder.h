#pragma once

#include "capture/HotkeyShortcut.h"

#include <QObject>

#include <functional>

class QKeyEvent;

// Captures the next key combination pressed in the application: while
// recording, an application-wide filter sees every key press first and swallows
// it. Escape cancels; a key without Ctrl, Alt, Meta or Shift is refused and
// recording goes on. The global hot keys stay active meanwhile.
// Thread-safety: GUI thread only.
class HotkeyShortcutRecorder final : public QObject {
  Q_OBJECT
public:
  explicit HotkeyShortcutRecorder(QObject *parent = nullptr);
  ~HotkeyShortcutRecorder() override;

  [[nodiscard]] bool isRecording() const { return m_isRecording; }

  // Stops, then starts listening.
  void start();
  // Stops listening; harmless when not recording.
  void stop();

  // Decides for one key press: true swallows it.
  bool handle(const QKeyEvent &event);

  std::function<void(const HotkeyShortcut &)> onShortcutRecorded;
  std::function<void()> onCancel;
  std::function<void()> onModifierMissing;
  // The desktop's alert sound; replaceable for tests.
  std::function<void()> beep;

Q_SIGNALS:
  void isRecordingChanged(bool isRecording);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setRecording(bool recording);

  bool m_isRecording = false;
  bool m_monitorInstalled = false;
};
