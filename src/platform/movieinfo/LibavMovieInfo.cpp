#include "platform/MovieInfoModule.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

struct FormatClose {
  void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatClose>;

const AVStream *firstVideoStream(const AVFormatContext *format) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream *stream = format->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return stream;
  }
  return nullptr;
}

std::optional<double> positiveSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
  return seconds;
}

std::optional<double> duration(const AVFormatContext *format, const AVStream *video) {
  if (format->duration != AV_NOPTS_VALUE)
    if (auto seconds = positiveSeconds(double(format->duration) / AV_TIME_BASE)) return seconds;
  if (video && video->duration != AV_NOPTS_VALUE) return positiveSeconds(double(video->duration) * av_q2d(video->time_base));
  return std::nullopt;
}

std::optional<QSize> uprightSize(const AVStream *video) {
  if (!video || video->codecpar->width <= 0 || video->codecpar->height <= 0) return std::nullopt;
  const QSize stored(video->codecpar->width, video->codecpar->height);
  const auto *matrix =
      reinterpret_cast<const int32_t *>(av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!matrix) return stored;
  const double degrees = av_display_rotation_get(matrix);
  if (!std::isfinite(degrees)) return stored;
  const long quarterTurns = std::lround(degrees / 90.0);
  return quarterTurns % 2 != 0 ? stored.transposed() : stored;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) MovieInfo glimmora_probe_movie_info(const QString &path) {
  AVFormatContext *raw = nullptr;
  if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return {};
  FormatPtr format(raw);
  // MOV and MP4 headers carry sizes and durations; only other containers (or a
  // movie written in fragments without an index) need packets read.
  const AVStream *video = firstVideoStream(format.get());
  if (!duration(format.get(), video) || (video && !uprightSize(video))) {
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return {};
    video = firstVideoStream(format.get());
  }
  MovieInfo info;
  info.videoSize = uprightSize(video);
  info.durationSeconds = duration(format.get(), video);
  return info;
}
static_assert(std::is_same_v<decltype(&glimmora_probe_movie_info), ProbeMovieInfo>);
