#include "CameraFrameFeed.h"

#include "media/MovieProbe.h"
#include "media/MovieReader.h"
#include "studio/export/StudioExportEncoding.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>

qint64 CameraFrameFeed::offsetMicros(double offset) {
  return std::isfinite(offset) ? std::llround(offset * 1e6) : 0;
}

Result<std::unique_ptr<CameraFrameFeed>> CameraFrameFeed::open(const QString &path, double offset,
                                                               const StudioCameraBeauty &beauty,
                                                               const StudioFrameOps *ops) {
  if (path.isEmpty()) return std::unique_ptr<CameraFrameFeed>();
  const auto probe = MovieProbe::probe(path);
  if (!probe)
    return Failure(QCoreApplication::translate("StudioExport", "The camera recording could not be read."));
  if (!probe->hasVideo()) return std::unique_ptr<CameraFrameFeed>();
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  options.decoderThreads = StudioExportEncoding::decoderThreads(*probe->displaySize, QThread::idealThreadCount());
  auto reader = MovieReader::open(path, options);
  if (!reader) return reader.error();
  std::unique_ptr<CameraFrameFeed> feed(new CameraFrameFeed);
  feed->m_reader = std::move(reader).value();
  feed->m_offset = std::isfinite(offset) ? offset : 0;
  feed->m_beauty = beauty;
  feed->m_touchesUp = ops && (beauty.faceLight > kBeautyThreshold || beauty.skinSmoothing > kBeautyThreshold);
  feed->m_ops = ops;
  // Faces are lit and smoothed through their masks when the landmark model is there; else the whole picture is.
  if (feed->m_touchesUp) {
    const render::StudioRenderOps *renderOps = render::studioRenderOps();
    feed->m_faceTouchUp = render::StudioCameraBeautyFrameFilter::create(
        {beauty.faceLight, beauty.skinSmoothing},
        render::makeStudioFaceDetector(renderOps, render::StudioFaceModelLoading::now), renderOps);
  }
  return feed;
}

CameraFrameFeed::~CameraFrameFeed() = default;

double CameraFrameFeed::frameRate() const { return m_reader->frameRate(); }

std::optional<CameraFrameFeed::Picture> CameraFrameFeed::latestFrame(double sourceTime) {
  while (true) {
    if (m_ahead) {
      if (sourceTime >= m_ahead->time || !m_current) {
        m_current = std::move(m_ahead);
        m_ahead.reset();
        m_currentTouchedUp = false;
        continue;
      }
      break;
    }
    if (m_finished) break;
    // A reading error ends the movie early; the last picture read stays.
    auto frame = m_reader->nextVideoFrame();
    if (!frame) {
      m_finished = true;
      break;
    }
    m_ahead = Picture{frame->image, double(frame->time.count()) / 1e6 + m_offset, m_nextIndex++,
                      frame->time.count() + offsetMicros(m_offset)};
  }
  if (m_current && m_touchesUp && !m_currentTouchedUp) {
    m_current->image = m_faceTouchUp ? m_faceTouchUp->apply(m_current->image, m_current->time)
                                     : m_ops->touchUp(m_current->image, m_beauty.faceLight, m_beauty.skinSmoothing);
    m_currentTouchedUp = true;
    ++m_touchUps;
  }
  return m_current;
}
