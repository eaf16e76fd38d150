#pragma once

#include "studio/motion/ZoomCue.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct PointerCaptureFile;
struct RecordingClipTimeline;

// The zoom viewport at one moment: how far the screen video is magnified and
// which normalised source point sits at the centre of the screen card.
struct ViewportFrame {
  double magnification = 1;
  QPointF anchor{0.5, 0.5};
  bool operator==(const ViewportFrame &) const = default;
};

// Where the zoom aims at one sample, before bounds bias and bounds apply.
struct ViewportTarget {
  double magnification = 1;
  QPointF point{0.5, 0.5};
  double boundsBias = 0;
  bool operator==(const ViewportTarget &) const = default;
};

// The zoom viewport over editor time, sampled 120 times a second when built
// and only read afterwards, so preview and export see the same zoom.
class ViewportTimeline {
public:
  static constexpr double kSampleRate = 120;

  // Visible fraction of the video for an editor time and an aimed magnification.
  using VisibleFractionAt = std::function<QSizeF(double editorTime, double magnification)>;

  struct Inputs {
    std::vector<ZoomCue> cues;
    const PointerCaptureFile *capture = nullptr;
    const RecordingClipTimeline *clipTimeline = nullptr;
    QSizeF visibleFraction{1, 1};
    QRectF sourceBounds{0, 0, 1, 1};
    bool smoothsMotion = true;
    VisibleFractionAt visibleFractionAtTime;
  };

  // Magnification 1 at the centre, duration 0.
  ViewportTimeline();
  // Copies share the samples. There are no moves: a move is a copy, so a
  // timeline moved from still answers as before.
  ViewportTimeline(const ViewportTimeline &) = default;
  ViewportTimeline &operator=(const ViewportTimeline &) = default;
  [[nodiscard]] static ViewportTimeline identity() { return {}; }
  [[nodiscard]] static ViewportTimeline build(const Inputs &inputs);

  [[nodiscard]] ViewportFrame frame(double editorTime) const;
  [[nodiscard]] double zoomProgress(double editorTime) const;
  [[nodiscard]] std::optional<ViewportTarget> target(double editorTime) const;
  [[nodiscard]] bool snaps(double editorTime) const;

  [[nodiscard]] double duration() const { return m_duration; }
  [[nodiscard]] const std::vector<ViewportFrame> &frames() const { return m_samples->frames; }
  [[nodiscard]] const std::vector<bool> &snapFrames() const { return m_samples->snapFrames; }

  // Samples of an editor duration: max(2, ceil(120 × duration) + 1).
  [[nodiscard]] static int sampleCount(double duration);

private:
  [[nodiscard]] std::size_t roundedIndex(double editorTime, std::size_t count) const;

  // Built once and only read: copies of a timeline (the export's
  // configuration, 7 MB for 30 minutes) share them.
  struct Samples {
    std::vector<ViewportFrame> frames;
    std::vector<double> zoomProgress;
    std::vector<bool> snapFrames;
    std::vector<ViewportTarget> targets;
  };
  std::shared_ptr<const Samples> m_samples;
  double m_duration = 0;
};
