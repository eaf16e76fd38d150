#include "media/libav/LibavMedia.h"

#include "media/YuvPictureConverter.h"
#include "media/libav/LibavSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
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
#include <limits>
#include <mutex>

namespace {

using namespace Libav;



MovieMicros toMicros(int64_t value, AVRational timeBase) {
  return MovieMicros(av_rescale_q(value, timeBase, AVRational{1, 1000000}));
}

// Buffers of one picture size, handed out as QImages and taken back when the
// last copy of an image goes. The pool outlives neither its reader nor its
// images: whichever goes last frees the buffers.
// swscale writes whole vectors of pixels: a row of any width gets room for
// them (its stride is rounded up to 16 pixels, 64 bytes), and the buffer
// ends with a spare 64 bytes.
class FramePool : public std::enable_shared_from_this<FramePool> {
public:
  static constexpr std::size_t kKept = 8;

  static qsizetype strideOf(QSize size) { return (qsizetype(size.width()) + 15) / 16 * 16 * 4; }

  QImage take(QSize size) {
    const qsizetype stride = strideOf(size);
    const std::size_t bytes = std::size_t(stride) * std::size_t(size.height()) + 64;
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

// The converter of our own for a decoded picture it can take: planar 8-bit
// 4:2:0, 4:2:2 or 4:4:4 in a matrix it knows. None for the rest, which swscale converts.
std::optional<YuvPictureConverter> ownConverterFor(AVPixelFormat format, int space, bool fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
      break;
    default:
      return std::nullopt;
  }
  const auto range = fullRange ? YuvPictureConverter::Range::full : YuvPictureConverter::Range::limited;
  switch (space) {
    case AVCOL_SPC_BT709:
      return YuvPictureConverter(YuvPictureConverter::Matrix::bt709, range);
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return YuvPictureConverter(YuvPictureConverter::Matrix::bt601, range);
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return YuvPictureConverter(YuvPictureConverter::Matrix::bt2020, range);
    default:
      return std::nullopt;
  }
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

// One audio track being decoded, and where its sound goes on the movie's timeline.
struct AudioTrack {
  int index = -1;
  CodecContextPtr codec;
  SwrPtr resampler;
  // The output frame its next sample goes to; none until its first sound
  // after opening or a seek.
  std::optional<int64_t> next;
  bool ended = false;
};

// A decoded picture not yet converted. Outside Private so that it is
// complete, and default-constructible, where Private's members use it.
struct RawFrame {
  FramePtr frame{av_frame_alloc()};
  MovieMicros time{0};
  MovieMicros duration{0};
};

struct LibavMovieReader::Private {
  // Sound that runs on from the last within 20 ms is laid end to end (time
  // stamps jitter, resampling rounds); beyond it a gap is silence and an
  // overlap is cut.
  int64_t continuityFrames() const { return options.audioSampleRate / 50; }
  // Tracks are stored interleaved by time, but no closer than this: a track
  // that has given nothing for longer is silent up to the other tracks' time
  // less this, so one that stops early does not hold the sound back.
  static constexpr MovieMicros kInterleaveSlack{5000000};
  // Sound goes out in chunks of at least this many frames (and at most four times that).
  static constexpr int64_t kChunkFrames = 1024;
  // A gap longer than half a minute is not filled with silence: the sound
  // after it comes out with its own time, and the mix stays small.
  int64_t longestFilledGapFrames() const { return int64_t(options.audioSampleRate) * 30; }

  Options options;
  InputFormatPtr format;
  int videoIndex = -1;
  CodecContextPtr video;
  std::vector<AudioTrack> audio;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  SwsPtr scaler;
  std::shared_ptr<FramePool> pool = std::make_shared<FramePool>();
  std::shared_ptr<FramePool> turnedPool = std::make_shared<FramePool>();
  int rotation = 0;
  int64_t startTime = 0;  // microseconds
  std::deque<Sample> decoded;
  bool atEnd = false;
  QString error;
  // After a seek: pictures up to this time are held back; the last of them is shown.
  std::optional<MovieMicros> videoTarget;
  std::optional<MovieVideoFrame> heldFrame;
  // A decoded picture up to the target, not yet converted.
  std::optional<RawFrame> heldRaw;
  // The newest picture past the target: it goes out once the next picture's
  // time tells how long it lasts (a still screen is stored at one frame a
  // second, so no fixed rate says it).
  std::optional<MovieVideoFrame> latest;
  // The sound of every track added up, from output frame `mixStart` on.
  std::vector<float> mix;
  int64_t mixStart = 0;
  // The time of the newest packet read, on the movie's timeline.
  MovieMicros demuxed{0};

  MovieMicros frameTime(const AVFrame *decodedFrame, AVRational timeBase) const {
    int64_t stamp = decodedFrame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE) stamp = decodedFrame->pts;
    if (stamp == AV_NOPTS_VALUE) return MovieMicros(0);
    return toMicros(stamp, timeBase) - MovieMicros(startTime);
  }

  int64_t framesAt(MovieMicros time) const {
    return av_rescale_rnd(time.count(), options.audioSampleRate, 1000000, AV_ROUND_NEAR_INF);
  }
  MovieMicros timeOfFrame(int64_t frameIndex) const {
    return MovieMicros(av_rescale_rnd(frameIndex, 1000000, options.audioSampleRate, AV_ROUND_NEAR_INF));
  }

  std::optional<QImage> convert(const AVFrame *source) {
    const QSize stored(source->width, source->height);
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() * 4 > options.maxFrameBytes) {
      error = QStringLiteral("Picture of %1 × %2 exceeds the decoding limit").arg(stored.width()).arg(stored.height());
      return std::nullopt;
    }
    const auto sourceFormat = AVPixelFormat(source->format);
    // A tile's picture is made small straight from the decoded one.
    QSize made = stored;
    if (options.maxPictureSide && std::max(stored.width(), stored.height()) > *options.maxPictureSide)
      made = stored.scaled(QSize(*options.maxPictureSide, *options.maxPictureSide), Qt::KeepAspectRatio).expandedTo({1, 1});
    int space = source->colorspace;
    if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RGB) space = stored.height() >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    const bool fullRange = source->color_range == AVCOL_RANGE_JPEG || sourceFormat == AV_PIX_FMT_YUVJ420P ||
                           sourceFormat == AV_PIX_FMT_YUVJ422P || sourceFormat == AV_PIX_FMT_YUVJ444P;
    // Upright pictures are converted straight into the image handed out.
    QImage converted = (rotation == 0 ? pool : turnedPool)->take(made);
    if (converted.isNull()) {
      error = QStringLiteral("Out of memory for a picture");
      return std::nullopt;
    }
    // A picture kept at its size is converted by our own vector code where it
    // can be (several times quicker than swscale's for 4:4:4); the rest, and
    // every picture made smaller, by swscale.
    const std::optional<YuvPictureConverter> own = made == stored ? ownConverterFor(sourceFormat, space, fullRange) : std::nullopt;
    if (own) {
      const AVPixFmtDescriptor *layout = av_pix_fmt_desc_get(sourceFormat);
      YuvPictureConverter::Source planes;
      planes.y = source->data[0];
      planes.yBytesPerLine = source->linesize[0];
      planes.u = source->data[1];
      planes.uBytesPerLine = source->linesize[1];
      planes.v = source->data[2];
      planes.vBytesPerLine = source->linesize[2];
      planes.width = stored.width();
      planes.height = stored.height();
      planes.chromaShiftX = layout->log2_chroma_w;
      planes.chromaShiftY = layout->log2_chroma_h;
      own->convert(planes, {converted.bits(), converted.bytesPerLine()});
    } else {
      scaler.reset(sws_getCachedContext(scaler.release(), stored.width(), stored.height(), sourceFormat, made.width(),
                                        made.height(), AV_PIX_FMT_BGRA, made == stored ? SWS_BILINEAR : SWS_AREA,
                                        nullptr, nullptr, nullptr));
      if (!scaler) {
        error = QStringLiteral("Cannot convert pictures of format %1").arg(QString::fromUtf8(av_get_pix_fmt_name(sourceFormat)));
        return std::nullopt;
      }
      sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(space), fullRange ? 1 : 0,
                               sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      uint8_t *planes[4] = {converted.bits(), nullptr, nullptr, nullptr};
      const int strides[4] = {int(converted.bytesPerLine()), 0, 0, 0};
      sws_scale(scaler.get(), source->data, source->linesize, 0, stored.height(), planes, strides);
    }
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(sourceFormat);
    if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA)) premultiply(converted);
    if (rotation == 0) return converted;
    const QSize upright = rotation == 180 ? made : made.transposed();
    QImage turned = pool->take(upright);
    if (turned.isNull()) {
      error = QStringLiteral("Out of memory for a picture");
      return std::nullopt;
    }
    const int width = made.width();
    const int height = made.height();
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

  // A picture's length when no later picture tells it: what the packet says,
  // else the stream's rate.
  MovieMicros statedDuration(const AVFrame *decodedFrame) const {
    const AVStream *stream = format->streams[videoIndex];
    if (decodedFrame->pkt_duration > 0) return toMicros(decodedFrame->pkt_duration, stream->time_base);
    const AVRational rate = av_guess_frame_rate(format.get(), format->streams[videoIndex], nullptr);
    if (rate.num > 0 && rate.den > 0) return MovieMicros(av_rescale(1000000, rate.den, rate.num));
    return MovieMicros(0);
  }

  // The picture before one at `time` lasts until it.
  void settlePrevious(MovieMicros time) {
    const auto lastsUntil = [time](MovieMicros start, MovieMicros &duration) {
      if (time > start) duration = time - start;
    };
    if (latest) {
      lastsUntil(latest->time, latest->duration);
      decoded.emplace_back(std::move(*latest));
      latest.reset();
    } else if (heldRaw) {
      lastsUntil(heldRaw->time, heldRaw->duration);
    } else if (heldFrame) {
      lastsUntil(heldFrame->time, heldFrame->duration);
    }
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

  // At the end of the file the last picture keeps the length its packet states.
  void flushPictures() {
    releaseHeld();
    videoTarget.reset();
    if (latest) {
      decoded.emplace_back(std::move(*latest));
      latest.reset();
    }
  }

  bool receiveVideo() {
    while (true) {
      const int status = avcodec_receive_frame(video.get(), frame.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) {
        error = Libav::errorText(status);
        return false;
      }
      const MovieMicros time = frameTime(frame.get(), format->streams[videoIndex]->time_base);
      const MovieMicros duration = statedDuration(frame.get());
      settlePrevious(time);
      if (videoTarget && time <= *videoTarget) {
        // Passed over unless it turns out to be the one shown at the target.
        if (!heldRaw) heldRaw.emplace();
        av_frame_unref(heldRaw->frame.get());
        av_frame_move_ref(heldRaw->frame.get(), frame.get());
        heldRaw->time = time;
        heldRaw->duration = duration;
        heldFrame.reset();
        continue;
      }
      if (videoTarget) {
        releaseHeld();
        videoTarget.reset();
      }
      auto image = convert(frame.get());
      av_frame_unref(frame.get());
      if (!image) return false;
      latest = MovieVideoFrame{std::move(*image), time, duration};
    }
  }

  // Adds decoded sound of a track at its time stamp: a gap stays silent, an
  // overlap is cut, and what falls before `mixStart` (a seek's target) is dropped.
  void place(AudioTrack &track, MovieMicros stamp, const float *samples, int64_t count) {
    int64_t at = framesAt(stamp);
    int64_t skip = 0;
    if (track.next) {
      const int64_t drift = at - *track.next;
      if (std::abs(drift) <= continuityFrames()) {
        at = *track.next;
      } else if (drift < 0) {
        skip = std::min(count, -drift);
        at = *track.next;
      }
    }
    if (at - (mixStart + int64_t(mix.size() / 2)) > longestFilledGapFrames()) {
      // Everything before the gap goes out; the sound after it starts afresh.
      emitSound(true);
      mix.clear();
      mixStart = at;
    }
    track.next = at + (count - skip);
    if (at < mixStart) {
      skip += mixStart - at;
      at = mixStart;
    }
    if (skip >= count) return;
    const std::size_t offset = std::size_t(at - mixStart) * 2;
    const std::size_t length = std::size_t(count - skip) * 2;
    if (mix.size() < offset + length) mix.resize(offset + length, 0.0f);
    const float *from = samples + skip * 2;
    for (std::size_t i = 0; i < length; ++i) mix[offset + i] += from[i];
  }

  // Hands out the mixed sound no track can add to any more.
  void emitSound(bool ending) {
    if (audio.empty()) return;
    int64_t ready = ending ? mixStart : std::numeric_limits<int64_t>::max();
    for (const AudioTrack &track : audio) {
      if (ending) {
        ready = std::max(ready, track.next.value_or(mixStart));
      } else if (!track.ended) {
        const int64_t caughtUp = framesAt(demuxed - kInterleaveSlack);
        ready = std::min(ready, std::max({track.next.value_or(mixStart), caughtUp, mixStart}));
      }
    }
    if (ready == std::numeric_limits<int64_t>::max()) return;
    while (ready - mixStart >= (ending ? 1 : kChunkFrames)) {
      const int64_t frames = std::min(ready - mixStart, kChunkFrames * 4);
      MovieAudioChunk chunk;
      chunk.time = timeOfFrame(mixStart);
      chunk.samples.assign(std::size_t(frames) * 2, 0.0f);
      const std::size_t filled = std::min(mix.size(), chunk.samples.size());
      std::copy_n(mix.begin(), filled, chunk.samples.begin());
      mix.erase(mix.begin(), mix.begin() + std::ptrdiff_t(filled));
      mixStart += frames;
      decoded.emplace_back(std::move(chunk));
    }
  }

  bool receiveAudio(AudioTrack &track) {
    while (true) {
      const int status = avcodec_receive_frame(track.codec.get(), frame.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) {
        error = Libav::errorText(status);
        return false;
      }
      if (!track.resampler && !makeResampler(track)) return false;
      const int capacity = int(swr_get_out_samples(track.resampler.get(), frame->nb_samples)) + 32;
      std::vector<float> samples(std::size_t(capacity) * 2);
      uint8_t *out[1] = {reinterpret_cast<uint8_t *>(samples.data())};
      const int made = swr_convert(track.resampler.get(), out, capacity,
                                   const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
      const MovieMicros stamped = frameTime(frame.get(), format->streams[track.index]->time_base);
      av_frame_unref(frame.get());
      if (made < 0) {
        error = Libav::errorText(made);
        return false;
      }
      place(track, stamped, samples.data(), made);
    }
  }

  bool makeResampler(AudioTrack &track) {
    const AVCodecContext *codec = track.codec.get();
    AVChannelLayout output{};
    av_channel_layout_default(&output, 2);
    AVChannelLayout input{};
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels == 0)
      av_channel_layout_default(&input, std::max(1, codec->ch_layout.nb_channels));
    else
      av_channel_layout_copy(&input, &codec->ch_layout);
    SwrContext *context = nullptr;
    const int status = swr_alloc_set_opts2(&context, &output, AV_SAMPLE_FMT_FLT, options.audioSampleRate, &input,
                                           codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    track.resampler.reset(context);
    if (status < 0 || swr_init(track.resampler.get()) < 0) {
      error = QStringLiteral("Cannot convert the sound");
      track.resampler.reset();
      return false;
    }
    return true;
  }

  AudioTrack *audioTrackOf(int streamIndex) {
    for (AudioTrack &track : audio)
      if (track.index == streamIndex) return &track;
    return nullptr;
  }

  // Reads and decodes until something is decoded or the movie ends.
  void fill() {
    while (decoded.empty() && !atEnd) {
      const int status = av_read_frame(format.get(), packet.get());
      // The file ends inside this packet (the demuxer flags a short read): the
      // movie is cut short. Said here, not left to the decoder, which on some
      // numbers of threads passes over the broken picture without a word.
      const bool cutShort = status >= 0 && (packet->flags & AV_PKT_FLAG_CORRUPT);
      if (status < 0 || cutShort) {
        if (cutShort) {
          av_packet_unref(packet.get());
          error = QStringLiteral("The movie is cut short: its last pictures or sound are missing");
        } else if (status != AVERROR_EOF) {
          error = Libav::errorText(status);
        }
        // Drain what the decoders still hold.
        if (video) {
          avcodec_send_packet(video.get(), nullptr);
          receiveVideo();
        }
        for (AudioTrack &track : audio) {
          avcodec_send_packet(track.codec.get(), nullptr);
          receiveAudio(track);
          track.ended = true;
        }
        flushPictures();
        emitSound(true);
        atEnd = true;
        return;
      }
      const AVStream *stream = format->streams[packet->stream_index];
      const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
      if (stamp != AV_NOPTS_VALUE) demuxed = std::max(demuxed, toMicros(stamp, stream->time_base) - MovieMicros(startTime));
      bool ok = true;
      if (video && packet->stream_index == videoIndex) {
        // A damaged packet is skipped, as players do; the pictures around it still decode.
        if (avcodec_send_packet(video.get(), packet.get()) >= 0) ok = receiveVideo();
      } else if (AudioTrack *track = audioTrackOf(packet->stream_index)) {
        if (avcodec_send_packet(track->codec.get(), packet.get()) >= 0) ok = receiveAudio(*track);
      }
      av_packet_unref(packet.get());
      if (!ok) {
        flushPictures();
        emitSound(true);
        atEnd = true;
      } else {
        emitSound(false);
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

  const auto openDecoder = [&](int index) -> CodecContextPtr {
    const AVCodec *codec = avcodec_find_decoder(raw->streams[index]->codecpar->codec_id);
    if (!codec) return nullptr;
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), raw->streams[index]->codecpar) < 0) return nullptr;
    context->pkt_timebase = raw->streams[index]->time_base;
    // Each frame thread holds pictures of its own: large pictures get fewer
    // threads, so that they hold at most about half a gigabyte. More threads
    // than processors to run them only add pictures in flight: each seek then
    // decodes that many pictures past the one wanted.
    const qint64 pictureBytes = qint64(context->width) * context->height * 3 / 2;
    const qint64 processors = av_cpu_count() + 1;
    context->thread_count =
        pictureBytes > 0 ? int(std::clamp<qint64>(std::min((qint64(512) << 20) / pictureBytes, processors), 1, 16)) : 0;
    if (d->options.decoderThreads && raw->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      context->thread_count = std::clamp(*d->options.decoderThreads, 1, 16);
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
  };
  if (options.streams != Streams::audio) {
    d->videoIndex = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d->videoIndex >= 0) {
      // Refused before a decoder and its threads take memory for pictures no display of ours has.
      const AVCodecParameters *parameters = raw->streams[d->videoIndex]->codecpar;
      if (parameters->width > MovieReader::kLargestSide || parameters->height > MovieReader::kLargestSide)
        return Failure(QStringLiteral("%1 has pictures of %2 × %3, larger than %4 pixels a side")
                           .arg(path)
                           .arg(parameters->width)
                           .arg(parameters->height)
                           .arg(MovieReader::kLargestSide));
      d->video = openDecoder(d->videoIndex);
    }
    if (!d->video) d->videoIndex = -1;
  }
  if (options.streams != Streams::video) {
    // Every audio track, mixed (a recording keeps system sound and microphone
    // apart), or the one asked for.
    int ordinal = 0;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
      if (raw->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      if (options.audioTrack && ordinal++ != *options.audioTrack) continue;
      AudioTrack track;
      track.index = int(i);
      track.codec = openDecoder(track.index);
      if (track.codec) d->audio.push_back(std::move(track));
    }
  }
  if (!d->video && d->audio.empty()) return Failure(QStringLiteral("%1 holds no stream that can be decoded").arg(path));
  // Only the streams decoded are read.
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    raw->streams[i]->discard = (int(i) == d->videoIndex || d->audioTrackOf(int(i))) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  if (d->video) d->rotation = rotationOf(raw->streams[d->videoIndex]);
  return std::unique_ptr<MovieReaderEngine>(new LibavMovieReader(std::move(d)));
}

bool LibavMovieReader::hasVideo() const { return bool(d->video); }
bool LibavMovieReader::hasAudio() const { return !d->audio.empty(); }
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
  const int stream = d->videoIndex >= 0 ? d->videoIndex : d->audio.front().index;
  const AVRational timeBase = d->format->streams[stream]->time_base;
  const int64_t ticks = av_rescale_q_rnd(stamp, AVRational{1, 1000000}, timeBase, AV_ROUND_DOWN);
  if (const int status = av_seek_frame(d->format.get(), stream, ticks, AVSEEK_FLAG_BACKWARD); status < 0)
    return Result<void>::failure(QStringLiteral("Cannot seek: ") + Libav::errorText(status));
  if (d->video) avcodec_flush_buffers(d->video.get());
  for (AudioTrack &track : d->audio) {
    avcodec_flush_buffers(track.codec.get());
    track.next.reset();
    track.ended = false;
    // Samples the resampler still holds belong before the seek.
    track.resampler.reset();
  }
  d->decoded.clear();
  d->heldFrame.reset();
  d->heldRaw.reset();
  d->latest.reset();
  d->atEnd = false;
  d->error.clear();
  d->videoTarget = d->video ? std::optional(target) : std::nullopt;
  // Sound starts exactly at the target.
  d->mix.clear();
  d->mixStart = d->framesAt(target);
  d->demuxed = target;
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
  // The newest picture, whose length is not known yet, comes after all of them.
  if (d->latest && d->latest->time > time) {
    if (last) d->decoded.emplace_back(std::move(*last));
    return;
  }
  if (d->latest) {
    last = std::move(*d->latest);
    d->latest.reset();
  }
  if (last) {
    d->heldFrame = std::move(last);
    d->heldRaw.reset();
  }
  d->videoTarget = time;
  // Past the file's end nothing more is decoded that would release the held
  // picture: it is the one to show.
  if (d->atEnd) d->flushPictures();
}
