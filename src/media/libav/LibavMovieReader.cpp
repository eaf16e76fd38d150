#include "media/libav/LibavMedia.h"

#include "media/libav/LibavSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace {

using namespace Libav;



MovieMicros toMicros(int64_t value, AVRational timeBase) {
  return MovieMicros(av_rescale_q(value, timeBase, AVRational{1, 1000000}));
}

// Buffers of one picture size, handed out as QImages and taken back when the
// last copy of an image goes. The pool outlives neither its reader nor its
// images: whichever goes last frees the buffers.
class FramePool : public std::enable_shared_from_this<FramePool> {
public:
  static constexpr std::size_t kKept = 8;

  QImage take(QSize size) {
    const qsizetype stride = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(stride) * std::size_t(size.height());
    void *buffer = nullptr;
    {
      std::lock_guard guard(m_lock);
      if (size != m_size) {
        for (void *old : m_free) av_free(old);
        m_free.clear();
        m_size = size;
      }
      if (!m_free.empty()) {
        buffer = m_free.back();
        m_free.pop_back();
      }
    }
    if (!buffer) buffer = av_malloc(bytes);
    if (!buffer) return {};
    auto *ticket = new Ticket{weak_from_this(), buffer, size};
    return QImage(static_cast<uchar *>(buffer), size.width(), size.height(), stride,
                  QImage::Format_ARGB32_Premultiplied, &FramePool::giveBack, ticket);
  }

  ~FramePool() {
    for (void *buffer : m_free) av_free(buffer);
  }

private:
  struct Ticket {
    std::weak_ptr<FramePool> pool;
    void *buffer;
    QSize size;
  };

  static void giveBack(void *info) {
    auto *ticket = static_cast<Ticket *>(info);
    if (const auto pool = ticket->pool.lock()) {
      std::lock_guard guard(pool->m_lock);
      if (ticket->size == pool->m_size && pool->m_free.size() < kKept) {
        pool->m_free.push_back(ticket->buffer);
        ticket->buffer = nullptr;
      }
    }
    if (ticket->buffer) av_free(ticket->buffer);
    delete ticket;
  }

  std::mutex m_lock;
  QSize m_size;
  std::vector<void *> m_free;
};

// The clockwise turn a stream's display matrix asks for, in quarter turns.
int rotationOf(const AVStream *stream) {
  const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
  if (std::isnan(counterClockwise)) return 0;
  const long quarter = std::lround(-counterClockwise / 90.0);
  return int(((quarter % 4) + 4) % 4) * 90;
}

void premultiply(QImage &image) {
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = line[x];
      const int alpha = qAlpha(pixel);
      if (alpha == 255) continue;
      line[x] = qRgba(qRed(pixel) * alpha / 255, qGreen(pixel) * alpha / 255, qBlue(pixel) * alpha / 255, alpha);
    }
  }
}

}  // namespace

struct LibavMovieReader::Private {
  Options options;
  InputFormatPtr format;
  int videoIndex = -1;
  int audioIndex = -1;
  CodecContextPtr video;
  CodecContextPtr audio;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  SwsPtr scaler;
  SwrPtr resampler;
  std::shared_ptr<FramePool> pool = std::make_shared<FramePool>();
  std::shared_ptr<FramePool> turnedPool = std::make_shared<FramePool>();
  int rotation = 0;
  int64_t startTime = 0;  // microseconds
  std::deque<Sample> decoded;
  bool atEnd = false;
  QString error;
  // After a seek: pictures before this time are held back, sound before it is cut.
  std::optional<MovieMicros> videoTarget;
  std::optional<MovieMicros> audioTarget;
  std::optional<MovieVideoFrame> heldFrame;
  struct RawFrame {
    FramePtr frame{av_frame_alloc()};
    MovieMicros time{0};
    MovieMicros duration{0};
  };
  // A decoded picture before the target, not yet converted.
  std::optional<RawFrame> heldRaw;
  std::optional<MovieMicros> audioClock;

  MovieMicros frameTime(const AVFrame *decodedFrame, AVRational timeBase) const {
    int64_t stamp = decodedFrame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) stamp = decodedFrame->pts;
    if (stamp == AV_NOPTS_VALUE) return MovieMicros(0);
    return toMicros(stamp, timeBase) - MovieMicros(startTime);
  }

  std::optional<QImage> convert(const AVFrame *source) {
    const QSize stored(source->width, source->height);
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() * 4 > options.maxFrameBytes) {
      error = QStringLiteral("Picture of %1 × %2 exceeds the decoding limit").arg(stored.width()).arg(stored.height());
      return std::nullopt;
    }
    const auto sourceFormat = AVPixelFormat(source->format);
    scaler.reset(sws_getCachedContext(scaler.release(), stored.width(), stored.height(), sourceFormat,
                                      stored.width(), stored.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                      nullptr, nullptr));
    if (!scaler) {
      error = QStringLiteral("Cannot convert pictures of format %1").arg(QString::fromUtf8(av_get_pix_fmt_name(sourceFormat)));
      return std::nullopt;
    }
    int space = source->colorspace;
    if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RGB) space = stored.height() >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    const bool fullRange = source->color_range == AVCOL_RANGE_JPEG || sourceFormat == AV_PIX_FMT_YUVJ420P ||
                           sourceFormat == AV_PIX_FMT_YUVJ422P || sourceFormat == AV_PIX_FMT_YUVJ444P;
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(space), fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
                             1, 0, 1 << 16, 1 << 16);
    // Upright pictures are converted straight into the image handed out.
    QImage converted = (rotation == 0 ? pool : turnedPool)->take(stored);
    if (converted.isNull()) {
      error = QStringLiteral("Out of memory for a picture");
      return std::nullopt;
    }
    uint8_t *planes[4] = {converted.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(converted.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), source->data, source->linesize, 0, stored.height(), planes, strides);
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(sourceFormat);
    if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA)) premultiply(converted);
    if (rotation == 0) return converted;
    const QSize upright = rotation == 180 ? stored : stored.transposed();
    QImage turned = pool->take(upright);
    if (turned.isNull()) {
      error = QStringLiteral("Out of memory for a picture");
      return std::nullopt;
    }
    const int width = stored.width();
    const int height = stored.height();
    for (int y = 0; y < height; ++y) {
      const auto *line = reinterpret_cast<const QRgb *>(converted.constScanLine(y));
      for (int x = 0; x < width; ++x) {
        int tx = x, ty = y;
        if (rotation == 90) {
          tx = height - 1 - y;
          ty = x;
        } else if (rotation == 180) {
          tx = width - 1 - x;
          ty = height - 1 - y;
        } else {
          tx = y;
          ty = width - 1 - x;
        }
        reinterpret_cast<QRgb *>(turned.scanLine(ty))[tx] = line[x];
      }
    }
    return turned;
  }

  void emitVideo(MovieVideoFrame picture) {
    if (videoTarget) {
      if (picture.time <= *videoTarget) {
        // Not yet: the latest picture before the target waits.
        heldFrame = std::move(picture);
        heldRaw.reset();
        return;
      }
      releaseHeld();
      videoTarget.reset();
    }
    decoded.emplace_back(std::move(picture));
  }

  // The picture held back before a target, converted only now that it is shown.
  void releaseHeld() {
    if (heldRaw) {
      if (auto image = convert(heldRaw->frame.get())) {
        MovieVideoFrame picture{std::move(*image), heldRaw->time, heldRaw->duration};
        decoded.emplace_back(std::move(picture));
      }
      heldRaw.reset();
    } else if (heldFrame) {
      decoded.emplace_back(std::move(*heldFrame));
    }
    heldFrame.reset();
  }

  void flushHeld() {
    releaseHeld();
    videoTarget.reset();
  }

  bool receiveVideo() {
    while (true) {
      const int status = avcodec_receive_frame(video.get(), frame.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) {
        error = Libav::errorText(status);
        return false;
      }
      const AVStream *stream = format->streams[videoIndex];
      MovieVideoFrame picture;
      picture.time = frameTime(frame.get(), stream->time_base);
      int64_t length = frame->pkt_duration;
      picture.duration = length > 0 ? toMicros(length, stream->time_base) : MovieMicros(0);
      if (picture.duration.count() <= 0) {
        const AVRational rate = av_guess_frame_rate(format.get(), format->streams[videoIndex], nullptr);
        if (rate.num > 0 && rate.den > 0) picture.duration = MovieMicros(av_rescale(1000000, rate.den, rate.num));
      }
      if (videoTarget && picture.time <= *videoTarget) {
        // Passed over unless it turns out to be the one shown at the target.
        if (!heldRaw) heldRaw.emplace();
        av_frame_unref(heldRaw->frame.get());
        av_frame_move_ref(heldRaw->frame.get(), frame.get());
        heldRaw->time = picture.time;
        heldRaw->duration = picture.duration;
        heldFrame.reset();
        continue;
      }
      auto image = convert(frame.get());
      av_frame_unref(frame.get());
      if (!image) return false;
      picture.image = std::move(*image);
      emitVideo(std::move(picture));
    }
  }

  bool receiveAudio() {
    while (true) {
      const int status = avcodec_receive_frame(audio.get(), frame.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) {
        error = Libav::errorText(status);
        return false;
      }
      if (!resampler && !makeResampler()) return false;
      const int rate = options.audioSampleRate;
      const int capacity = int(swr_get_out_samples(resampler.get(), frame->nb_samples)) + 32;
      MovieAudioChunk chunk;
      chunk.samples.resize(std::size_t(capacity) * 2);
      uint8_t *out[1] = {reinterpret_cast<uint8_t *>(chunk.samples.data())};
      const int made = swr_convert(resampler.get(), out, capacity, const_cast<const uint8_t **>(frame->extended_data),
                                   frame->nb_samples);
      const MovieMicros stamped = frameTime(frame.get(), format->streams[audioIndex]->time_base);
      av_frame_unref(frame.get());
      if (made < 0) {
        error = Libav::errorText(made);
        return false;
      }
      chunk.samples.resize(std::size_t(made) * 2);
      // Sound follows on from the last chunk; a gap or a seek restarts the clock.
      if (!audioClock || std::abs((stamped - *audioClock).count()) > 100000) audioClock = stamped;
      chunk.time = *audioClock;
      *audioClock += MovieMicros(qint64(made) * 1000000 / rate);
      if (audioTarget) {
        const qint64 skip = (*audioTarget - chunk.time).count() * rate / 1000000;
        if (skip >= chunk.frameCount()) continue;
        if (skip > 0) {
          chunk.samples.erase(chunk.samples.begin(), chunk.samples.begin() + skip * 2);
          chunk.time = *audioTarget;
        }
        audioTarget.reset();
      }
      if (!chunk.samples.empty()) decoded.emplace_back(std::move(chunk));
    }
  }

  bool makeResampler() {
    AVChannelLayout output{};
    av_channel_layout_default(&output, 2);
    AVChannelLayout input{};
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio->ch_layout.nb_channels == 0)
      av_channel_layout_default(&input, std::max(1, audio->ch_layout.nb_channels));
    else
      av_channel_layout_copy(&input, &audio->ch_layout);
    SwrContext *context = nullptr;
    const int status = swr_alloc_set_opts2(&context, &output, AV_SAMPLE_FMT_FLT, options.audioSampleRate, &input,
                                           audio->sample_fmt, audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    resampler.reset(context);
    if (status < 0 || swr_init(resampler.get()) < 0) {
      error = QStringLiteral("Cannot convert the sound");
      resampler.reset();
      return false;
    }
    return true;
  }

  // Reads and decodes until something is decoded or the movie ends.
  void fill() {
    while (decoded.empty() && !atEnd) {
      const int status = av_read_frame(format.get(), packet.get());
      if (status < 0) {
        if (status != AVERROR_EOF) error = Libav::errorText(status);
        // Drain what the decoders still hold.
        if (video) {
          avcodec_send_packet(video.get(), nullptr);
          receiveVideo();
        }
        if (audio) {
          avcodec_send_packet(audio.get(), nullptr);
          receiveAudio();
        }
        flushHeld();
        atEnd = true;
        return;
      }
      bool ok = true;
      if (video && packet->stream_index == videoIndex) {
        if (avcodec_send_packet(video.get(), packet.get()) >= 0) ok = receiveVideo();
      } else if (audio && packet->stream_index == audioIndex) {
        if (avcodec_send_packet(audio.get(), packet.get()) >= 0) ok = receiveAudio();
      }
      av_packet_unref(packet.get());
      if (!ok) {
        flushHeld();
        atEnd = true;
      }
    }
  }
};

LibavMovieReader::LibavMovieReader(std::unique_ptr<Private> d) : d(std::move(d)) {}
LibavMovieReader::~LibavMovieReader() = default;

Result<std::unique_ptr<MovieReaderEngine>> LibavMovieReader::open(const QString &path, const Options &options) {
  auto d = std::make_unique<Private>();
  d->options = options;
  AVFormatContext *raw = nullptr;
  const QByteArray name = QFile::encodeName(path);
  if (const int status = avformat_open_input(&raw, name.constData(), nullptr, nullptr); status < 0)
    return Failure(QStringLiteral("Cannot open %1: %2").arg(path, Libav::errorText(status)));
  d->format.reset(raw);
  if (const int status = avformat_find_stream_info(raw, nullptr); status < 0)
    return Failure(QStringLiteral("Cannot read %1: %2").arg(path, Libav::errorText(status)));
  d->startTime = raw->start_time == AV_NOPTS_VALUE ? 0 : raw->start_time;

  const auto openDecoder = [&](AVMediaType type, int &index) -> CodecContextPtr {
    const AVCodec *codec = nullptr;
    index = av_find_best_stream(raw, type, -1, -1, &codec, 0);
    if (type == AVMEDIA_TYPE_AUDIO && options.audioTrack) {
      index = -1;
      codec = nullptr;
      int seen = 0;
      for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || seen++ != *options.audioTrack) continue;
        index = int(i);
        codec = avcodec_find_decoder(raw->streams[i]->codecpar->codec_id);
        break;
      }
    }
    if (index < 0 || !codec) {
      index = -1;
      return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), raw->streams[index]->codecpar) < 0) return nullptr;
    context->thread_count = 0;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
  };
  const bool wantsVideo = options.streams != Streams::audio;
  const bool wantsAudio = options.streams != Streams::video;
  if (wantsVideo) d->video = openDecoder(AVMEDIA_TYPE_VIDEO, d->videoIndex);
  if (wantsAudio) d->audio = openDecoder(AVMEDIA_TYPE_AUDIO, d->audioIndex);
  if (!d->video) d->videoIndex = -1;
  if (!d->audio) d->audioIndex = -1;
  if (!d->video && !d->audio) return Failure(QStringLiteral("%1 holds no stream that can be decoded").arg(path));
  // Only the streams decoded are read.
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    raw->streams[i]->discard = (int(i) == d->videoIndex || int(i) == d->audioIndex) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  if (d->video) d->rotation = rotationOf(raw->streams[d->videoIndex]);
  return std::unique_ptr<MovieReaderEngine>(new LibavMovieReader(std::move(d)));
}

bool LibavMovieReader::hasVideo() const { return bool(d->video); }
bool LibavMovieReader::hasAudio() const { return bool(d->audio); }
int LibavMovieReader::rotationDegrees() const { return d->rotation; }
int LibavMovieReader::audioSampleRate() const { return d->options.audioSampleRate; }
QString LibavMovieReader::lastError() const { return d->error; }

QSize LibavMovieReader::frameSize() const {
  if (!d->video) return {};
  const QSize stored(d->video->width, d->video->height);
  return d->rotation % 180 == 0 ? stored : stored.transposed();
}

MovieMicros LibavMovieReader::duration() const {
  const int64_t length = d->format->duration;
  return length == AV_NOPTS_VALUE || length < 0 ? MovieMicros(0) : MovieMicros(length);
}

double LibavMovieReader::frameRate() const {
  if (!d->video) return 0;
  const AVRational rate = av_guess_frame_rate(d->format.get(), d->format->streams[d->videoIndex], nullptr);
  return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

std::optional<LibavMovieReader::Sample> LibavMovieReader::next() {
  d->fill();
  if (d->decoded.empty()) return std::nullopt;
  Sample sample = std::move(d->decoded.front());
  d->decoded.pop_front();
  return sample;
}

Result<void> LibavMovieReader::seek(MovieMicros time) {
  const MovieMicros target = std::max(MovieMicros(0), time);
  const int64_t stamp = target.count() + d->startTime;
  // Seek in the stream's own ticks, rounded down: rounding to the nearest tick
  // could land on a key frame just after the target.
  const int stream = d->videoIndex >= 0 ? d->videoIndex : d->audioIndex;
  const AVRational timeBase = d->format->streams[stream]->time_base;
  const int64_t ticks = av_rescale_q_rnd(stamp, AVRational{1, 1000000}, timeBase, AV_ROUND_DOWN);
  if (const int status = av_seek_frame(d->format.get(), stream, ticks, AVSEEK_FLAG_BACKWARD); status < 0)
    return Result<void>::failure(QStringLiteral("Cannot seek: ") + Libav::errorText(status));
  if (d->video) avcodec_flush_buffers(d->video.get());
  if (d->audio) avcodec_flush_buffers(d->audio.get());
  d->decoded.clear();
  d->heldFrame.reset();
  d->heldRaw.reset();
  d->atEnd = false;
  d->error.clear();
  d->audioClock.reset();
  // Samples the resampler still holds belong before the seek.
  d->resampler.reset();
  d->videoTarget = d->video ? std::optional(target) : std::nullopt;
  d->audioTarget = d->audio ? std::optional(target) : std::nullopt;
  return Result<void>::success();
}

void LibavMovieReader::skipTo(MovieMicros time) {
  if (!d->video) return;
  // Pictures already decoded: keep the last one starting at or before `time`.
  std::deque<Sample> kept;
  std::optional<MovieVideoFrame> last;
  bool passed = false;
  for (Sample &sample : d->decoded) {
    auto *picture = std::get_if<MovieVideoFrame>(&sample);
    if (picture && !passed && picture->time <= time) {
      last = std::move(*picture);
      continue;
    }
    if (picture && !passed) {
      passed = true;
      if (last) kept.emplace_back(std::move(*last));
      last.reset();
    }
    kept.push_back(std::move(sample));
  }
  d->decoded = std::move(kept);
  if (passed) return;
  if (last) {
    d->heldFrame = std::move(last);
    d->heldRaw.reset();
  }
  d->videoTarget = time;
  // Past the file's end nothing more is decoded that would release the held
  // picture: it is the one to show.
  if (d->atEnd) d->flushHeld();
}
