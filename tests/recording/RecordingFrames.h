#pragma once

// Small builders for the recording tests: frames as the stream sends them.
#include "platform/ScreenStream.h"

#include <QImage>

namespace recordingtest {

inline ScreenStreamFrame streamFrame(double uptime, QColor colour = Qt::darkGray, QSize size = QSize(160, 120)) {
  ScreenStreamFrame frame;
  frame.image = QImage(size, QImage::Format_RGB32);
  frame.image.fill(colour);
  frame.uptime = uptime;
  frame.screenRect = QRectF(QPointF(0, 0), QSizeF(size));
  frame.contentRect = frame.screenRect;
  return frame;
}

}  // namespace recordingtest
