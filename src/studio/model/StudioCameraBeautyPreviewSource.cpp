#include "StudioCameraBeautyPreviewSource.h"

#include "media/PlaybackPictureFilter.h"
#include "studio/render/StudioCameraBeautyRenderer.h"

#include <QImage>

namespace {

class CameraBeautyFilter final : public PlaybackPictureFilter {
public:
  explicit CameraBeautyFilter(std::shared_ptr<StudioCameraBeautyPreviewSource> source) : m_source(std::move(source)) {}
  [[nodiscard]] QImage apply(QImage picture, MovieMicros editorTime) override {
    return m_source->touchedUp(picture, double(editorTime.count()) / 1e6);
  }

private:
  std::shared_ptr<StudioCameraBeautyPreviewSource> m_source;
};

}  // namespace

StudioCameraBeautyPreviewSource::StudioCameraBeautyPreviewSource(RendererFactory makeRenderer)
    : m_makeRenderer(std::move(makeRenderer)) {}

StudioCameraBeautyPreviewSource::~StudioCameraBeautyPreviewSource() = default;

void StudioCameraBeautyPreviewSource::setBeauty(const StudioCameraBeauty &beauty) {
  std::lock_guard guard(m_lock);
  m_beauty = beauty;
}

StudioCameraBeauty StudioCameraBeautyPreviewSource::beauty() const {
  std::lock_guard guard(m_lock);
  return m_beauty;
}

std::shared_ptr<PlaybackPictureFilter> StudioCameraBeautyPreviewSource::makeFilter() {
  return std::make_shared<CameraBeautyFilter>(shared_from_this());
}

QImage StudioCameraBeautyPreviewSource::touchedUp(const QImage &picture, double seconds) {
  const StudioCameraBeauty beauty = this->beauty();
  if (picture.isNull() || !isActive(beauty)) return picture;
  render::StudioCameraBeautyRenderer *renderer = nullptr;
  {
    std::lock_guard guard(m_rendererLock);
    if (!m_renderer && m_makeRenderer) {
      m_renderer = m_makeRenderer();
      m_makeRenderer = nullptr;
    }
    renderer = m_renderer.get();
  }
  // The renderer guards its own tracker; its masks and kernel run unlocked.
  return renderer ? renderer->apply({beauty.faceLight, beauty.skinSmoothing}, picture, seconds) : picture;
}
