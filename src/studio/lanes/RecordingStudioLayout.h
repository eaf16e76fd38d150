#pragma once

#include <QRectF>
#include <QSizeF>

struct RecordingCameraLayoutFrame;

// The canvas geometry of one frame, in canvas points (origin top-left).
struct RecordingStudioLayout {
  QSizeF canvasSize;
  // Where the screen card is drawn.
  QRectF cardRect;
  double cardCornerRadius = 0;
  // Where the camera is drawn.
  QRectF bubbleRect;
  double bubbleCornerRadius = 0;
  // The size at which the screen content is drawn.
  QSizeF contentFillSize;
  // The visible part of the content, in unit coordinates.
  QRectF contentCropRect{0, 0, 1, 1};
  double screenOpacity = 1;
  double cameraOpacity = 1;
  double cameraCutout = 0;

  // This layout re-targeted to a resolved camera placement; the content keeps
  // covering the new card.
  [[nodiscard]] RecordingStudioLayout applying(const RecordingCameraLayoutFrame &frame) const;

  bool operator==(const RecordingStudioLayout &) const = default;
};
