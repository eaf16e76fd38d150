#pragma once

#include <QWidget>

class RecordingStudioModel;

namespace render {
class StudioCameraCutoutView;
}

// The camera section's live cut-out: while the camera is shown cut out, the
// person cut out of the camera picture on show, as it moves with playback and
// scrubbing, over the inspector's own background. The cut-out view and its
// worker (and the render module under them) are made the first time the cut-out
// look is chosen.
class StudioCameraCutoutPreview final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 132;

  explicit StudioCameraCutoutPreview(RecordingStudioModel &model, QWidget *parent = nullptr);
  ~StudioCameraCutoutPreview() override;

  // None until the cut-out look was first chosen.
  [[nodiscard]] render::StudioCameraCutoutView *view() const { return m_view; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  [[nodiscard]] bool showsCutout() const;
  void follow();
  void feed();
  void place();

  RecordingStudioModel &m_model;
  render::StudioCameraCutoutView *m_view = nullptr;
};
