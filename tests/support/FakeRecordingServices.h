#pragma once

// What the recorder, its bar and its starter reach, as recorders that a test
// scripts and reads.
#include "recording/RecordingAlerts.h"
#include "recording/RecordingBarPanel.h"
#include "recording/RecordingDesktop.h"
#include "recording/RecordingShelfPlacement.h"
#include "recording/RecordingShortcutKeys.h"
#include "recording/RecordingSourceNaming.h"
#include "recording/RecordingStartCountdown.h"
#include "recording/RecordingTargeting.h"
#include "recording/RecordingTeleprompter.h"
#include "recording/ScreenRecordingStart.h"
#include "platform/UserDefaults.h"

#include <QList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

namespace testsupport {

// Displays the test names, and a desktop of its displays on which no window is found.
class FakeRecordingDesktop final : public RecordingDesktop {
public:
  [[nodiscard]] std::optional<quint32> pointerDisplayID() const override { return pointerDisplay; }
  [[nodiscard]] std::optional<quint32> frontDisplayID() const override { return frontDisplay; }
  [[nodiscard]] std::optional<quint32> mainDisplayID() const override { return mainDisplay; }
  [[nodiscard]] ScreenRecordingCaptureTarget::Desktop desktop() const override {
    return {displays, [](quint32) { return std::optional<QRect>(); }};
  }

  std::optional<quint32> pointerDisplay;
  std::optional<quint32> frontDisplay;
  std::optional<quint32> mainDisplay;
  QList<DisplayInfo> displays;
};

// Every alert shown, in order, each answered at once with `button`.
class FakeRecordingAlerts final : public RecordingAlerts {
public:
  void run(const RecordingAlert &alert, RecordingAlert::Answer answer) override {
    shown << alert;
    if (answer) answer(button);
  }
  QList<RecordingAlert> shown;
  int button = 0;
};

// Where the shelf was asked to go.
class FakeRecordingShelf final : public RecordingShelfPlacement {
public:
  void placeShelf(std::optional<quint32> displayID) override { placed << displayID; }
  QList<std::optional<quint32>> placed;
};

// Answers `named` for every source, and keeps what it was asked.
class FakeRecordingSourceNaming final : public RecordingSourceNaming {
public:
  [[nodiscard]] std::optional<CaptureManifest::Source> captureSource(const ScreenRecordingSource &source) override {
    asked << source;
    return named;
  }
  std::optional<CaptureManifest::Source> named;
  QList<ScreenRecordingSource> asked;
};

// Counts the sessions, pauses and microphone buffers; the test may act as a session begins.
class FakeRecordingTeleprompter final : public RecordingTeleprompter {
public:
  void beginSession(std::optional<quint32> displayID, bool microphoneActive) override {
    begun << std::pair{displayID, microphoneActive};
    if (whenBegun) whenBegun();
  }
  void setSpeechPaused(bool paused) override { pauses << paused; }
  void ingestMicrophone(const float *, int frameCount, double) override { ingestedFrames += frameCount; }
  void endSession() override { ++ended; }

  QList<std::pair<std::optional<quint32>, bool>> begun;
  // What the test does as each session begins, on the GUI thread.
  std::function<void()> whenBegun;
  QList<bool> pauses;
  // Added on the audio thread.
  std::atomic<qint64> ingestedFrames = 0;
  int ended = 0;
};

// The recording shortcuts the test sets; none at first.
class FakeRecordingShortcutKeys final : public RecordingShortcutKeys {
public:
  [[nodiscard]] QList<RecordingShortcutKey> recordingShortcutKeys() const override { return keys; }
  QList<RecordingShortcutKey> keys;
};

// Answers every countdown at once with `proceed`, and keeps what it was asked.
class FakeRecordingStartCountdown final : public RecordingStartCountdown {
public:
  void run(int seconds, std::optional<quint32> displayID, std::function<void(bool proceed)> done) override {
    runs << std::pair{seconds, displayID};
    done(proceed);
  }
  void cancel() override { ++cancels; }

  QList<std::pair<int, std::optional<quint32>>> runs;  // seconds, display
  bool proceed = true;
  int cancels = 0;
};

// Pointing at a source as a flag the test sets; a cancel clears it.
class FakeRecordingTargeting final : public RecordingTargeting {
public:
  [[nodiscard]] bool isTargeting() const override { return targeting; }
  void cancelTargeting() override {
    ++cancels;
    targeting = false;
  }
  bool targeting = false;
  int cancels = 0;
};

// Keeps every start it is handed, without recording.
class FakeScreenRecordingStart final : public ScreenRecordingStart {
public:
  void startRecording(const ScreenRecordingSource &source) override { started << source; }
  QList<ScreenRecordingSource> started;
};

// The bar's window as a flag and the displays it was placed on (0 for none).
class FakeRecordingBarPanel final : public RecordingBarPanel {
public:
  [[nodiscard]] bool isVisible() const override { return visible; }
  void place(std::optional<quint32> displayID) override { placedOn.append(displayID.value_or(0)); }
  [[nodiscard]] bool standsOn(std::optional<quint32> displayID) const override { return displayID == standingOn; }
  void present() override { visible = true; }
  void orderOut() override { visible = false; }
  // Every screen leaves room beside a recorded area.
  bool placeOutside(const QRectF &) override { return true; }

  bool visible = false;
  std::optional<quint32> standingOn;
  QList<quint32> placedOn;
};

// Every fake, for a recorder and a bar made as the application makes them.
struct FakeRecordingServices {
  FakeRecordingDesktop desktop;
  FakeRecordingShelf shelf;
  FakeRecordingSourceNaming naming;
  FakeRecordingTeleprompter teleprompter;
  FakeRecordingAlerts alerts;
  FakeRecordingShortcutKeys shortcutKeys;
  FakeRecordingStartCountdown countdown;
  FakeRecordingTargeting targeting;
  FakeRecordingBarPanel barPanel;
  // A store of its own, which the fakes' owner reads and sets.
  QTemporaryDir defaultsFolder;
  UserDefaults defaults{defaultsFolder.filePath(QStringLiteral("recording-services.json"))};
};

}  // namespace testsupport
