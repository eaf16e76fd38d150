#include "StudioExportEncoding.h"

#include <algorithm>
#include <cmath>

namespace StudioExportEncoding {

namespace {

int evenSide(double value) {
  const double rounded = std::round(value);
  if (!(rounded >= 3)) return 2;
  const qint64 whole = qint64(std::min(rounded, 32768.0));
  return int(whole & ~qint64(1));
}

}  // namespace

QSize outputSize(QSizeF canvasSize, VideoCompressionResolution resolution) {
  double width = canvasSize.width();
  double height = canvasSize.height();
  if (width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height)) {
    std::optional<double> cap;
    switch (resolution) {
      case VideoCompressionResolution::original: break;
      case VideoCompressionResolution::p1080: cap = 1080; break;
      case VideoCompressionResolution::p720: cap = 720; break;
      case VideoCompressionResolution::p480: cap = 480; break;
    }
    if (cap && height > *cap) {
      width = width * *cap / height;
      height = *cap;
    }
  } else {
    width = 1920;
    height = 1080;
  }
  return QSize(evenSide(width), evenSide(height));
}

qint64 averageBitRate(int width, int height, VideoCompressionQuality quality) {
  const qint64 pixels = qint64(width) * qint64(height);
  double factor = 2.1;
  switch (quality) {
    case VideoCompressionQuality::high: factor = 3.2; break;
    case VideoCompressionQuality::medium: factor = 2.1; break;
    case VideoCompressionQuality::low: factor = 1.25; break;
  }
  const auto rate = qint64(double(pixels) * factor);
  return std::max(rate, kMinimumBitRate);
}

int framesPerSecond(const VideoCompressionSettings &settings) {
  return settings.frameRate == VideoExportFrameRate::fps30 ? 30 : 60;
}

// Measured with bench/studio-export-bench.sh on four cores: one thread against
// the reader's own choice (five) saved 1 to 2 % of the time and 70 MB, and the
// same pictures came out.
int decoderThreads(QSize picture, int processors) {
  const double pixels = std::max(0.0, double(picture.width())) * std::max(0.0, double(picture.height()));
  const double wanted = std::max(1, processors) / 4.0 * pixels / (1920.0 * 1080.0);
  return int(std::clamp(std::lround(wanted), 1L, long(std::max(1, processors) + 1)));
}

// Measured with bench/studio-export-bench.sh (1080p60 screen content, 8 cores):
// H.264 at about 3x real time and HEVC at about real time, where the
// composition and the encoder run side by side. Slower presets spent about
// twice the time for a visibly cleaner picture at the same bit rate.
QString encoderPreset(VideoCompressionCodec codec) {
  return codec == VideoCompressionCodec::hevc ? QStringLiteral("superfast") : QStringLiteral("veryfast");
}

MovieWriterSettings writerSettings(const QString &path, const VideoCompressionSettings &settings, QSize size,
                                   bool withAudio) {
  MovieWriterSettings writer;
  writer.path = path;
  writer.container = settings.resolvedContainer() == VideoExportContainer::mp4 ? MovieWriterSettings::Container::mp4
                                                                               : MovieWriterSettings::Container::mov;
  writer.codec = settings.codec == VideoCompressionCodec::hevc ? MovieWriterSettings::VideoCodec::hevc
                                                               : MovieWriterSettings::VideoCodec::h264;
  writer.videoSize = size;
  writer.videoBitRate = averageBitRate(size.width(), size.height(), settings.quality);
  writer.expectedFrameRate = framesPerSecond(settings);
  writer.keyFrameInterval = kKeyFrameSeconds * writer.expectedFrameRate;
  writer.bFrames = 3;
  // The stored speed setting has no control and leaves the encoder as it is.
  writer.preset = encoderPreset(settings.codec);
  // As the recorder: the coarsest sub-pixel search. On four cores a 10 s
  // export of a recorded desktop took 5.2 s instead of 6.5, for about 0.7 dB
  // of SSIM at the same bit rate (x265's preset searches as coarsely already).
  if (settings.codec == VideoCompressionCodec::h264) writer.subpixelMotion = 1;
  // An export waits for the encoder rather than dropping frames; a few
  // frames queued keep the converter and the encoder busy.
  writer.videoQueueCapacity = 6;
  if (withAudio) {
    MovieWriterSettings::AudioTrack track;
    track.channels = kAudioChannels;
    track.sampleRate = kAudioSampleRate;
    track.bitRate = kAudioBitRate;
    writer.audioTracks = {track};
  }
  return writer;
}

}  // namespace StudioExportEncoding
