#pragma once

#include "studio/render/StudioCameraCutoutPipeline.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace render {

// The live cut-out of the Studio's camera bubble: a translucent child widget
// over the bubble that shows the person cut out of the camera frames it is
// given, with the bubble's feather and the person's shadow; around the person
// the canvas shows through. It never takes the mouse. When no matte has come
// some time after the first frame, it shows the plain bubble instead, so the
// bubble is never left empty.
// Thread-safety: GUI thread; the drawing runs on the pipeline's worker.
class StudioCameraCutoutView : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kReadyTimeout{1500};

  // `readyTimeout`: how long after the first frame the plain bubble stands in when no matte came.
  explicit StudioCameraCutoutView(const StudioRenderOps *ops, QWidget *parent = nullptr,
                                  std::chrono::milliseconds readyTimeout = kReadyTimeout);
  ~StudioCameraCutoutView() override;

  void setParameters(const StudioCutoutLayerParameters &parameters);
  [[nodiscard]] const StudioCutoutLayerParameters &parameters() const { return m_parameters; }
  // A camera frame as it is shown, at its time in seconds.
  void showFrame(const QImage &frame, double time);
  // Ends all work for good.
  void stop();

  [[nodiscard]] bool isReady() const { return m_ready; }
  // Whether the picture is the plain bubble (no matte came in time).
  [[nodiscard]] bool showsPlainBubble() const { return m_plain; }
  [[nodiscard]] const QImage &picture() const { return m_picture; }

Q_SIGNALS:
  // Once, after the first picture is on screen (the cut-out, or the plain bubble after the time-out).
  void ready();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void present(const QImage &picture, bool plain);
  void updateDrawable();
  void fallBackToBubble();

  StudioCutoutLayerParameters m_parameters;
  std::unique_ptr<StudioCameraCutoutPipeline> m_pipeline;
  QTimer m_readyTimeout;
  QImage m_lastFrame;
  QImage m_picture;
  bool m_ready = false;
  bool m_plain = false;
  bool m_hasCutout = false;
  bool m_fallBackDue = false;  // the time-out came before the view had a size
};

}  // namespace render
