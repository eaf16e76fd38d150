#pragma once

#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/lanes/RecordingRedaction.h"

#include <QImage>

#include <mutex>
#include <optional>
#include <vector>

// The one drawing of redactions, used by preview and export alike.
// Pure functions; safe on any thread.
namespace RecordingRedactionRenderer {

struct State {
  std::vector<RecordingRedaction> regions;
  // One per region, in 0.001 ... 1.
  std::vector<double> opacities;
  bool operator==(const State &) const = default;
};

// The redactions visible at a source time and how strongly.
[[nodiscard]] State state(const std::vector<RecordingRedaction> &redactions, double sourceTime);

// Draws the state into `image` (converted to premultiplied ARGB when it is
// not). A region whose filter fails is painted opaque: hidden pixels never show.
[[nodiscard]] QImage apply(const State &state, QImage image);

}  // namespace RecordingRedactionRenderer

// Redacts the screen frames of one export; reuses its last output for a
// repeated frame (same source time) with the same state.
class RecordingRedactionFrameFilter {
public:
  // None for an empty list.
  [[nodiscard]] static std::optional<RecordingRedactionFrameFilter> make(std::vector<RecordingRedaction> redactions);

  [[nodiscard]] QImage apply(const QImage &frame, double sourceTime);
  // How many frames were drawn rather than passed through or reused.
  [[nodiscard]] int renderCount() const { return m_renderCount; }

private:
  explicit RecordingRedactionFrameFilter(std::vector<RecordingRedaction> redactions)
      : m_redactions(std::move(redactions)) {}
  std::vector<RecordingRedaction> m_redactions;
  std::optional<double> m_lastTime;
  QSize m_lastSize;
  RecordingRedactionRenderer::State m_lastState;
  QImage m_lastOutput;
  int m_renderCount = 0;
};

// The redactions of the Studio's playback, read from the playback thread and
// replaced from the GUI thread; the lock only guards the copy.
class RecordingRedactionPreviewSource {
public:
  void update(std::vector<RecordingRedaction> redactions, RecordingClipTimeline clipTimeline);
  [[nodiscard]] RecordingRedactionRenderer::State state(double editorTime) const;
  [[nodiscard]] bool isEmpty() const;

private:
  mutable std::mutex m_lock;
  std::vector<RecordingRedaction> m_redactions;
  RecordingClipTimeline m_clipTimeline;
};
