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

struct StudioCameraBeautyPreviewSource::Touched {
  qint64 picture = 0;
  StudioCameraBeauty beauty;
  QImage image;
};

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
  StudioCameraBeauty beauty;
  {
    std::lock_guard guard(m_lock);
    beauty = m_beauty;
    if (m_last && m_last->picture == picture.cacheKey() && m_last->beauty == beauty) return m_last->image;
  }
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
  const QImage touched = renderer ? renderer->apply({beauty.faceLight, beauty.skinSmoothing}, picture, seconds) : picture;
  std::lock_guard guard(m_lock);
  m_last = std::make_shared<const Touched>(Touched{picture.cacheKey(), beauty, touched});
  return touched;
}
