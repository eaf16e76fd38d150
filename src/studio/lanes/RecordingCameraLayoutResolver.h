#pragma once

#include "studio/lanes/RecordingCameraLayoutTimeline.h"
#include "studio/lanes/RecordingStudioLayout.h"

#include <QRectF>

// One resolved placement of screen card and camera on the canvas.
struct RecordingCameraLayoutFrame {
  QRectF screenRect;
  double screenOpacity = 1;
  QRectF cameraRect;
  double cameraCornerRadius = 0;
  double cameraOpacity = 0;
  // 0 for a rectangle or bubble, 1 for the cut-out person.
  double cameraCutout = 0;

  // Morphs a into b; a screen or camera that appears or disappears grows from
  // or shrinks to a smaller copy of itself while it fades.
  [[nodiscard]] static RecordingCameraLayoutFrame interpolate(RecordingCameraLayoutFrame a, RecordingCameraLayoutFrame b,
                                                              double progress);

  bool operator==(const RecordingCameraLayoutFrame &) const = default;
};

// Places camera layouts on one canvas. Preview, export and the layout
// picker's miniatures all resolve through here. Pure arithmetic; any thread.
struct RecordingCameraLayoutResolver {
  RecordingStudioLayout base;
  bool showsCamera = true;
  double cameraAspect = 16.0 / 9.0;
  QRectF contentArea;
  double minDimension = 1;
  double roundness = 0.25;
  double margin = 0;
  // Scale of the bubble and the cut-out person at full zoom (1 = no shrinking).
  double zoomedCameraScale = 1;

  // Fills the derived inputs the way every Studio canvas does.
  [[nodiscard]] static RecordingCameraLayoutResolver make(const RecordingStudioLayout &base, bool showsCamera,
                                                          double cameraAspect, double padding, double roundness,
                                                          bool shrinksDuringZoom, double zoomShrinkAmount);

  [[nodiscard]] RecordingCameraLayoutFrame frame(const RecordingCameraLayout &layout, double zoomProgress) const;
  [[nodiscard]] RecordingCameraLayoutFrame frame(const RecordingCameraLayoutTimeline::State &state,
                                                 double zoomProgress) const;

  // The eased progress of a layout change: fast at first, settling softly.
  [[nodiscard]] static double easedProgress(double progress);

private:
  [[nodiscard]] QRectF bubble(const RecordingCameraLayout &layout, const QRectF &inside, double scale,
                              double *cornerRadius) const;
  [[nodiscard]] RecordingCameraLayoutFrame split(const RecordingCameraLayout &layout, double zoomProgress) const;
};
