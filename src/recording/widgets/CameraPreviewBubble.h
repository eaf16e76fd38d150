#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QWidget>

#include "recording/CameraPreviewPresenter.h"

#include <optional>

class CameraRecordingManager;

// The round camera bubble: a frameless, focus-less window that floats above
// the others in the lower right corner of the recording's display, shows the
// camera's picture filling its circle, and moves when dragged.
class CameraPreviewBubble final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDiameter = 160;
  static constexpr int kMargin = 24;

  explicit CameraPreviewBubble(QWidget *parent = nullptr);

  // Where the bubble sits on a display whose visible frame (without panels) is given.
  [[nodiscard]] static QRect placement(const QRect &visibleFrame);
  void showPicture(const QImage &picture);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  QImage m_picture;
  std::optional<QPoint> m_dragOffset;
};

// The camera's one bubble, made as the camera asks for it and closed with it.
class CameraPreviewBubbles final : public CameraPreviewPresenter {
public:
  CameraPreviewBubbles() = default;
  ~CameraPreviewBubbles() override;
  CameraPreviewBubbles(const CameraPreviewBubbles &) = delete;
  CameraPreviewBubbles &operator=(const CameraPreviewBubbles &) = delete;

  void showBubble(CameraRecordingManager &camera, std::optional<quint32> displayID) override;
  void hideBubble() override;

private:
  QPointer<CameraPreviewBubble> m_bubble;
};
