#include "media/libav/LibavMedia.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <memory>

namespace {

struct ProbeFormatClose {
  void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

std::optional<double> finiteSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
  return seconds;
}

}  // namespace

std::optional<MovieProbe> probeWithLibav(const QString &path) {
  AVFormatContext *raw = nullptr;
  if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return std::nullopt;
  std::unique_ptr<AVFormatContext, ProbeFormatClose> format(raw);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return std::nullopt;

  MovieProbe probe;
  const AVStream *video = nullptr;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream *stream = format->streams[i];
    const AVCodecParameters *parameters = stream->codecpar;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && !video && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
      video = stream;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
      probe.audioTracks.append({parameters->ch_layout.nb_channels, parameters->sample_rate});
  }
  if (video && video->codecpar->width > 0 && video->codecpar->height > 0) {
    double width = video->codecpar->width;
    double height = video->codecpar->height;
    const auto *matrix =
        reinterpret_cast<const int32_t *>(av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (matrix) {
      // The display size is the stored size turned by the matrix's rotation.
      const double radians = av_display_rotation_get(matrix) * M_PI / 180.0;
      if (std::isfinite(radians)) {
        const double turnedWidth = std::abs(width * std::cos(radians)) + std::abs(height * std::sin(radians));
        const double turnedHeight = std::abs(width * std::sin(radians)) + std::abs(height * std::cos(radians));
        width = turnedWidth;
        height = turnedHeight;
      }
    }
    // Pictures larger than the reader takes make a movie without a picture to show.
    if (std::isfinite(width) && std::isfinite(height) && width <= MovieReader::kLargestSide &&
        height <= MovieReader::kLargestSide)
      probe.displaySize = QSize(int(std::lround(width)), int(std::lround(height)));
  }
  if (format->duration != AV_NOPTS_VALUE) probe.durationSeconds = finiteSeconds(double(format->duration) / AV_TIME_BASE);
  if (!probe.durationSeconds && video && video->duration != AV_NOPTS_VALUE)
    probe.durationSeconds = finiteSeconds(double(video->duration) * av_q2d(video->time_base));
  return probe;
}
