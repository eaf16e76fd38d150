#include "StudioCameraBeautyPreviewSource.h"

void StudioCameraBeautyPreviewSource::setBeauty(const StudioCameraBeauty &beauty) {
  std::lock_guard guard(m_lock);
  m_beauty = beauty;
}

StudioCameraBeauty StudioCameraBeautyPreviewSource::beauty() const {
  std::lock_guard guard(m_lock);
  return m_beauty;
}
