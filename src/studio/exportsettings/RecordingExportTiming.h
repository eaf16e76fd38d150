#pragma once

#include <QRectF>

#include <functional>
#include <vector>

// The frame rate of an export and whether moving layers are drawn with motion
// blur, with the sub-frame times at which a moving layer is sampled. A value.
struct RecordingExportTiming {
  double framesPerSecond = 60;
  bool motionBlurEnabled = true;

  // At most this many samples blend into one frame.
  static constexpr int kMaximumSamples = 24;

  // The times, in increasing order, at which a layer whose canvas rectangle
  // `frameRect` gives for a time is drawn for the frame at `time`: `time`
  // alone without motion blur or while no edge moves more than 1.5 pixels
  // over the frame; otherwise the centres of n equal slices of the frame
  // interval centred on `time`, one per 2 pixels of movement, 2 to 24.
  [[nodiscard]] std::vector<double> sampleTimes(double time, const std::function<QRectF(double)> &frameRect) const;

  bool operator==(const RecordingExportTiming &) const = default;
};
