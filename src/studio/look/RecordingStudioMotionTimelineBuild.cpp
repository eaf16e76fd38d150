#include "RecordingStudioMotionTimelineBuild.h"

RecordingStudioMotionTimelineBuild::RecordingStudioMotionTimelineBuild(const RecordingStudioMotionTimeline::Inputs &inputs)
    : m_canvasSize(inputs.canvasSize), m_style(*inputs.style), m_usesUniformPadding(inputs.usesUniformPadding),
      m_contentAspect(inputs.contentAspect), m_contentMode(inputs.contentMode), m_contentCropRect(inputs.contentCropRect),
      m_showsCamera(inputs.showsCamera), m_cameraAspect(inputs.cameraAspect), m_layoutTimeline(*inputs.layoutTimeline),
      m_cues(inputs.cues), m_capture(*inputs.capture), m_clipTimeline(*inputs.clipTimeline) {}

const RecordingStudioMotionTimeline &RecordingStudioMotionTimelineBuild::timeline() const {
  std::call_once(m_once, [this] {
    RecordingStudioMotionTimeline::Inputs inputs;
    inputs.canvasSize = m_canvasSize;
    inputs.style = &m_style;
    inputs.usesUniformPadding = m_usesUniformPadding;
    inputs.contentAspect = m_contentAspect;
    inputs.contentMode = m_contentMode;
    inputs.contentCropRect = m_contentCropRect;
    inputs.showsCamera = m_showsCamera;
    inputs.cameraAspect = m_cameraAspect;
    inputs.layoutTimeline = &m_layoutTimeline;
    inputs.cues = m_cues;
    inputs.capture = &m_capture;
    inputs.clipTimeline = &m_clipTimeline;
    m_timeline = RecordingStudioMotionTimeline::build(inputs);
    m_built.store(true, std::memory_order_release);
  });
  return m_timeline;
}

bool RecordingStudioMotionTimelineBuild::matches(const RecordingStudioMotionTimeline::Inputs &inputs) const {
  return m_canvasSize == inputs.canvasSize && m_style == *inputs.style &&
         m_usesUniformPadding == inputs.usesUniformPadding && m_contentAspect == inputs.contentAspect &&
         m_contentMode == inputs.contentMode && m_contentCropRect == inputs.contentCropRect &&
         m_showsCamera == inputs.showsCamera && m_cameraAspect == inputs.cameraAspect &&
         m_layoutTimeline == *inputs.layoutTimeline && m_cues == inputs.cues && m_capture == *inputs.capture &&
         m_clipTimeline == *inputs.clipTimeline;
}
