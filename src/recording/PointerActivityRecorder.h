#pragma once

#include "platform/ScreenStream.h"
#include "platform/XInputCapture.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingPauseTimeline.h"
#include "recording/ScreenRecordingCaptureTarget.h"

#include <QList>
#include <QPointF>
#include <QSet>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Turns a cursor image into artwork: PNG bytes, the hot spot and the image's size.
namespace PointerArtworkCapture {
[[nodiscard]] std::optional<PointerArtwork> capture(const XInputCapture::CursorImage &cursor, const QString &id);
}

// Records what the pointer does during a recording: its travel, the buttons
// going down and up, and the cursor images it shows (nothing is drawn into
// the movie). Everything is stamped on CLOCK_MONOTONIC and converted to the
// movie's timeline and frame only at the end, then cleaned by the sanitiser.
// Thread-safety: events arrive on the input capture's thread, frames on the
// stream's; one lock guards the recorded state; start and stop on the owner's thread.
class PointerActivityRecorder final {
public:
  PointerActivityRecorder();
  ~PointerActivityRecorder();

  // Resets what was recorded and starts listening. Without XInput the
  // pointer is sampled 60 times a second and no presses are seen.
  void start(const RecordingInputMapping &mapping, bool tracksDynamicGeometry);
  // Ends the event sources; the recorded data stays until finish.
  void stop();
  void pause(double uptime);
  void resume(double uptime);
  // For every video frame, before it is written: a travel sample at the
  // frame (at its first frame, then about once a second while the pointer
  // rests) and, for a window, the geometry of the frame.
  void recordFrameGeometry(const ScreenStreamFrame &frame);
  // The sanitised capture on the movie's timeline (without keystrokes); empties the recorder.
  [[nodiscard]] PointerCaptureFile finish(double sessionStartUptime, double duration);

  // The entry points of the event sources (also for tests).
  void beginCapturing(const RecordingInputMapping &mapping, bool tracksDynamicGeometry,
                      std::optional<QPointF> initialPosition);
  void recordMotion(QPointF position, double uptime);
  void recordButton(int xButton, bool pressed, QPointF position, double uptime);
  void recordCursor(const std::optional<XInputCapture::CursorImage> &cursor, double uptime);

  // X's button numbers as the capture file counts them: 1 left 0, 3 right 1,
  // 2 middle 2, extra buttons (8 and up) from 3; the wheel (4 to 7) is no button.
  [[nodiscard]] static std::optional<int> buttonNumber(int xButton);

  // What the pointer did, as stamped on the clock, in desktop pixels.
  struct CapturedPointerSample {
    double uptime = 0;
    QPointF point;
    PointerTravelSample::PointerTravelKind travelKind = PointerTravelSample::PointerTravelKind::move;
    std::optional<QString> artworkID;
    bool operator==(const CapturedPointerSample &) const = default;
  };
  struct CapturedPressEvent {
    double uptime = 0;
    QPointF point;
    int button = 0;
    PointerPressEvent::PressPhase phase = PointerPressEvent::PressPhase::down;
    std::optional<QString> artworkID;
    bool operator==(const CapturedPressEvent &) const = default;
  };
  // Where a recorded window lay when a frame was taken.
  struct CapturedFrameGeometry {
    double uptime = 0;
    QRectF screenRect;
    QRectF contentRect;
    double scaleFactor = 1;
    bool operator==(const CapturedFrameGeometry &) const = default;
  };
  // Everything one recording's pointer left, before it is put on the movie's
  // timeline: what finish converts, and what a journal keeps meanwhile.
  struct Recording {
    RecordingInputMapping mapping;
    bool tracksDynamicGeometry = false;
    QList<CapturedPointerSample> samples;
    QList<CapturedPressEvent> presses;
    QList<CapturedFrameGeometry> frameGeometries;
    QList<PointerArtwork> artwork;
    RecordingPauseTimeline pauses;
  };
  // The sanitised capture on the movie's timeline (without keystrokes): what
  // lies before the movie's start or more than half a second past its end is
  // left out; `now` closes a pause still open.
  [[nodiscard]] static PointerCaptureFile convert(const Recording &recording, double sessionStartUptime, double duration,
                                                  double now);

  // How much of the recorded lists a journal has taken.
  struct JournalCursor {
    qsizetype samples = 0;
    qsizetype presses = 0;
    qsizetype frameGeometries = 0;
    qsizetype artwork = 0;
  };
  // What was recorded after the cursor (with the pauses as they stand), and
  // moves the cursor past it; nothing while the recorder has not begun.
  [[nodiscard]] std::optional<Recording> takeRecordedSince(JournalCursor &cursor) const;

private:
  void appendSample(const CapturedPointerSample &sample);
  void appendPress(const CapturedPressEvent &press);
  [[nodiscard]] PointerTravelSample::PointerTravelKind currentTravelKind() const;
  [[nodiscard]] static std::optional<QPointF> place(const Recording &recording, QPointF point, double uptime);
  void runFallbackSampler();

  mutable std::mutex m_mutex;
  std::optional<RecordingInputMapping> m_mapping;
  bool m_tracksDynamicGeometry = false;
  QList<CapturedPointerSample> m_samples;
  QList<CapturedPressEvent> m_presses;
  QList<CapturedFrameGeometry> m_frameGeometries;
  QList<PointerArtwork> m_capturedArtwork;
  std::optional<QString> m_activeArtworkID;
  std::optional<quint32> m_lastCursorSerial;
  bool m_hasFrameAlignedSample = false;
  QSet<int> m_pressedButtons;
  RecordingPauseTimeline m_pauses;
  std::optional<QPointF> m_lastPosition;

  std::unique_ptr<XInputCapture> m_capture;
  std::thread m_sampler;
  std::atomic<bool> m_samplerRunning{false};
};
