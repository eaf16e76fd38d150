#pragma once

#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "studio/look/RecordingStudioCanvas.h"

#include <memory>
#include <optional>
#include <vector>

struct PointerCaptureFile;
struct RecordingClipTimeline;
struct RecordingStudioStyle;

// Camera-layout changes and zooms as one spring motion of the screen card,
// the camera and the screen video, sampled 120 times a second for one canvas.
class RecordingStudioMotionTimeline {
public:
  struct Sample {
    RecordingCameraLayoutFrame frame;
    // Where the whole, uncropped screen video is drawn; the card clips it.
    QRectF drawRect;
    bool isLayoutSettled = true;
    bool isZoomed = false;
    bool operator==(const Sample &) const = default;
  };

  struct Inputs {
    QSizeF canvasSize;
    const RecordingStudioStyle *style = nullptr;
    bool usesUniformPadding = false;
    std::optional<double> contentAspect;
    RecordingStudioCanvas::ContentMode contentMode = RecordingStudioCanvas::ContentMode::fill;
    QRectF contentCropRect{0, 0, 1, 1};
    bool showsCamera = false;
    std::optional<double> cameraAspect;
    const RecordingCameraLayoutTimeline *layoutTimeline = nullptr;
    std::vector<ZoomCue> cues;
    const PointerCaptureFile *capture = nullptr;
    const RecordingClipTimeline *clipTimeline = nullptr;
  };

  // No base, no samples.
  RecordingStudioMotionTimeline() = default;
  [[nodiscard]] static RecordingStudioMotionTimeline none() { return {}; }
  [[nodiscard]] static RecordingStudioMotionTimeline build(const Inputs &inputs);

  [[nodiscard]] std::optional<Sample> sample(double editorTime) const;
  // The sample's frame rescaled to another canvas.
  [[nodiscard]] std::optional<RecordingCameraLayoutFrame> layoutFrame(double editorTime, QSizeF canvasSize) const;

  [[nodiscard]] const std::optional<RecordingStudioLayout> &base() const { return m_base; }
  [[nodiscard]] const std::vector<Sample> &samples() const;
  [[nodiscard]] double duration() const { return m_duration; }

  // Scales r up about its minimum corner and shifts it until the crop's part
  // of it covers the container.
  [[nodiscard]] static QRectF contained(const QRectF &r, const QRectF &container, const QRectF &crop);
  // Where a zoom centres its point: the screen's centre unless the camera
  // covers it, else the centre of the free strip with the most room.
  [[nodiscard]] static QPointF focusCenter(const RecordingCameraLayoutFrame &frame);

private:
  std::optional<RecordingStudioLayout> m_base;
  std::shared_ptr<const std::vector<Sample>> m_samples;
  double m_duration = 0;
};
