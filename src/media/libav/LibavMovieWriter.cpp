#include "media/libav/LibavMedia.h"

#include "media/I420FrameConverter.h"
#include "media/MediaLog.h"
#include "media/libav/LibavSupport.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sched.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace {

using namespace Libav;

// Video timestamps are kept at this rate; fine enough for any frame rate the
// capture delivers and a standard rate for movie tracks.
constexpr int kVideoTimeScale = 90000;
// Audio whose time drifts from its samples by less than this is laid end to
// end; beyond it the gap is filled or the overlap trimmed.
constexpr double kAudioSlackSeconds = 0.03;
// Audio waiting for the encoder beyond this many seconds is dropped.
constexpr double kAudioQueueSeconds = 20.0;


struct VideoItem {
  QImage frame;
  qint64 pts = 0;  // kVideoTimeScale units
};
struct AudioItem {
  int track = 0;
  std::vector<float> samples;  // interleaved
  LibavMovieWriter::Micros time{};
};
using QueueItem = std::variant<VideoItem, AudioItem>;

// A frame converted for the encoder.
struct ConvertedVideo {
  FramePtr frame;
  qint64 pts = 0;
};
using EncodeItem = std::variant<ConvertedVideo, AudioItem>;

// Converted frames waiting for the encoder: conversion runs one frame ahead
// of encoding, on a thread of its own.
constexpr int kConvertedFramesAhead = 2;
// A large picture's conversion is split into at most this many bands of rows.
constexpr int kConversionBands = 4;

// The processors the calling thread may run on; none when they are all the
// machine's, where no thread can stray from them.
std::optional<cpu_set_t> confinedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) >= get_nprocs_conf()) return std::nullopt;
  return allowed;
}

// x265 binds the threads of its pool to every processor of their NUMA node,
// even in a process confined to fewer (taskset, a container's share): it would
// then encode on processors the process was not given. Every thread of the
// process that runs outside `allowed` is brought back inside it.
void bringThreadsWithin(const cpu_set_t &allowed) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc/self/task", error), end; !error && entry != end;
       entry.increment(error)) {
    const pid_t thread = pid_t(std::atoi(entry->path().filename().c_str()));
    cpu_set_t current;
    CPU_ZERO(&current);
    if (thread <= 0 || sched_getaffinity(thread, sizeof current, &current) != 0) continue;
    cpu_set_t outside;
    CPU_XOR(&outside, &current, &allowed);
    CPU_AND(&outside, &outside, &current);
    if (CPU_COUNT(&outside) > 0) sched_setaffinity(thread, sizeof allowed, &allowed);
  }
}

// x265's threads bind themselves as they start, which may be after the
// encoder has opened: the threads are looked at again for the first frames.
constexpr int kConfinedFrames = 8;

struct AudioTrackState {
  MovieWriterSettings::AudioTrack settings;
  CodecContextPtr codec;
  AVStream *stream = nullptr;
  FifoPtr fifo;
  // Sample index of the next sample that goes into the fifo, and of the
  // first sample waiting in it.
  std::optional<qint64> nextSample;
  qint64 fifoStart = 0;
  // The encoder's priming samples: its packets come out this much earlier
  // than the frames that went in.
  qint64 padding = 0;
  FramePtr frame;
  // Read from the fifo before conversion, for a codec that takes interleaved integers.
  FramePtr planar;
};

}  // namespace

struct LibavMovieWriter::Private {
  MovieWriterSettings settings;
  QByteArray nativePath;

  AVFormatContext *format = nullptr;
  CodecContextPtr video;
  AVStream *videoStream = nullptr;
  // Converted frames the encoder has given back, for the converter to reuse.
  std::vector<FramePtr> spareFrames;
  std::optional<qint64> lastKeyFramePts;
  // The processors x265's threads are kept to, while frames are counted down in `unconfinedFrames`.
  std::optional<cpu_set_t> processors;
  int unconfinedFrames = 0;
  // Pictures of the movie's size; swscale only scales the others.
  I420FrameConverter converter{kConversionBands};
  SwsPtr sws;
  QSize swsSource;
  std::vector<AudioTrackState> audio;
  PacketPtr packet;
  bool headerWritten = false;

  std::thread converterThread;
  std::thread encoderThread;
  mutable std::mutex mutex;
  // One signal for every change of the queues' state; waiters check their own condition.
  std::condition_variable wake;
  std::deque<QueueItem> queue;
  std::deque<EncodeItem> encodeQueue;
  int encodeQueuedVideo = 0;
  bool converterDone = false;
  int queuedVideo = 0;
  qint64 queuedAudioFrames = 0;
  std::optional<qint64> lastQueuedVideoPts;
  bool finishing = false;
  bool cancelled = false;
  bool closed = false;
  Statistics statistics;

  std::mutex failureMutex;
  std::optional<Failure> failure;
  // Set with `failure`, for waiters that hold `mutex` rather than `failureMutex`.
  std::atomic<bool> failed{false};
  std::function<void(const Failure &)> failureHandler;

  ~Private() { release(); }

  void release() {
    video.reset();
    audio.clear();
    spareFrames.clear();
    sws.reset();
    packet.reset();
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
      format = nullptr;
    }
  }

  [[nodiscard]] bool hasFailed() {
    std::lock_guard lock(failureMutex);
    return failure.has_value();
  }

  // Keeps the first failure and tells the handler once.
  void fail(const QString &message) {
    std::function<void(const Failure &)> handler;
    Failure first;
    {
      std::lock_guard lock(failureMutex);
      if (failure) return;
      failure = Failure(message);
      first = *failure;
      handler = failureHandler;
    }
    failed = true;
    wake.notify_all();
    logWarning(lcMedia, QStringLiteral("Writing ") + settings.path + QStringLiteral(" failed: ") + message);
    if (handler) handler(first);
  }

  Result<void> open();
  Result<void> openVideo();
  Result<void> openAudio(const MovieWriterSettings::AudioTrack &track);
  void runConverter();
  void runEncoder();
  [[nodiscard]] FramePtr convert(const VideoItem &item);
  void encodeVideo(ConvertedVideo &item);
  void encodeAudio(AudioItem &item);
  void drainAudio(AudioTrackState &track, bool flush);
  bool send(AVCodecContext *codec, AVStream *stream, const AVFrame *frame);
  void close();
};

Result<void> LibavMovieWriter::Private::openVideo() {
  const char *name = settings.codec == MovieWriterSettings::VideoCodec::hevc ? "libx265" : "libx264";
  const AVCodec *encoder = avcodec_find_encoder_by_name(name);
  if (!encoder) return Result<void>::failure(QStringLiteral("The video encoder %1 is not available").arg(QLatin1String(name)));
  video.reset(avcodec_alloc_context3(encoder));
  if (!video) return Result<void>::failure(Libav::errorText(AVERROR(ENOMEM)));
  AVCodecContext *c = video.get();
  c->width = settings.videoSize.width();
  c->height = settings.videoSize.height();
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = AVRational{1, kVideoTimeScale};
  c->framerate = AVRational{std::max(1, settings.expectedFrameRate), 1};
  c->gop_size = std::max(1, settings.keyFrameInterval);
  c->bit_rate = settings.videoBitRate;
  // Without B-frames every packet's decode time equals its presentation time:
  // fragments stay simple and a frame is on disk as soon as it is encoded.
  const int bFrames = settings.container == MovieWriterSettings::Container::fragmentedMov ? 0 : std::max(0, settings.bFrames);
  c->max_b_frames = bFrames;
  c->color_primaries = AVCOL_PRI_BT709;
  c->color_trc = AVCOL_TRC_BT709;
  c->colorspace = AVCOL_SPC_BT709;
  c->color_range = AVCOL_RANGE_MPEG;
  c->thread_count = 0;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary *options = nullptr;
  av_dict_set(&options, "preset", settings.preset.toUtf8().constData(), 0);
  if (!settings.tune.isEmpty()) av_dict_set(&options, "tune", settings.tune.toUtf8().constData(), 0);
  const bool hevc = settings.codec == MovieWriterSettings::VideoCodec::hevc;
  const QString subpixel = settings.subpixelMotion ? QStringLiteral("subme=%1").arg(*settings.subpixelMotion) : QString();
  if (hevc) {
    processors = confinedProcessors();
    // x265 sizes its pool to the machine's processors, not to those the process may use.
    QString params = QStringLiteral("bframes=%1:keyint=%2:log-level=error").arg(bFrames).arg(c->gop_size);
    if (processors) params += QStringLiteral(":pools=%1").arg(CPU_COUNT(&*processors));
    if (!subpixel.isEmpty()) params += QLatin1Char(':') + subpixel;
    av_dict_set(&options, "x265-params", params.toLatin1().constData(), 0);
  } else if (!subpixel.isEmpty()) {
    av_dict_set(&options, "x264-params", subpixel.toLatin1().constData(), 0);
  }
  const int opened = avcodec_open2(c, encoder, &options);
  av_dict_free(&options);
  if (opened < 0) return Result<void>::failure(Libav::errorText(opened));
  if (processors) {
    bringThreadsWithin(*processors);
    unconfinedFrames = kConfinedFrames;
  }
  videoStream = avformat_new_stream(format, nullptr);
  if (!videoStream) return Result<void>::failure(Libav::errorText(AVERROR(ENOMEM)));
  videoStream->time_base = c->time_base;
  videoStream->avg_frame_rate = c->framerate;
  if (const int copied = avcodec_parameters_from_context(videoStream->codecpar, c); copied < 0)
    return Result<void>::failure(Libav::errorText(copied));
  // "hvc1" (parameter sets in the sample description) is the tag players of
  // MPEG-4 files look for; the muxer's default "hev1" is not played everywhere.
  if (settings.codec == MovieWriterSettings::VideoCodec::hevc) videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
  return Result<void>::success();
}

Result<void> LibavMovieWriter::Private::openAudio(const MovieWriterSettings::AudioTrack &trackSettings) {
  const bool pcm = trackSettings.codec == MovieWriterSettings::AudioTrack::Codec::pcm16;
  const AVCodec *encoder = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
  if (!encoder)
    return Result<void>::failure(pcm ? QStringLiteral("The PCM encoder is not available")
                                     : QStringLiteral("The AAC encoder is not available"));
  AudioTrackState track;
  track.settings = trackSettings;
  track.codec.reset(avcodec_alloc_context3(encoder));
  if (!track.codec) return Result<void>::failure(Libav::errorText(AVERROR(ENOMEM)));
  AVCodecContext *c = track.codec.get();
  c->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
  c->sample_rate = trackSettings.sampleRate;
  av_channel_layout_default(&c->ch_layout, std::max(1, trackSettings.channels));
  if (!pcm) c->bit_rate = trackSettings.bitRate;
  c->time_base = AVRational{1, trackSettings.sampleRate};
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int opened = avcodec_open2(c, encoder, nullptr); opened < 0) return Result<void>::failure(Libav::errorText(opened));
  track.stream = avformat_new_stream(format, nullptr);
  if (!track.stream) return Result<void>::failure(Libav::errorText(AVERROR(ENOMEM)));
  track.stream->time_base = c->time_base;
  if (const int copied = avcodec_parameters_from_context(track.stream->codecpar, c); copied < 0)
    return Result<void>::failure(Libav::errorText(copied));
  // The fifo keeps planar float whatever the codec takes; drainAudio converts.
  track.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, c->ch_layout.nb_channels, std::max(c->frame_size, 1024) * 4));
  track.frame.reset(av_frame_alloc());
  track.planar.reset(av_frame_alloc());
  track.padding = std::max(0, c->initial_padding);
  if (!track.fifo || !track.frame || !track.planar) return Result<void>::failure(Libav::errorText(AVERROR(ENOMEM)));
  audio.push_back(std::move(track));
  return Result<void>::success();
}

Result<void> LibavMovieWriter::Private::open() {
  using Container = MovieWriterSettings::Container;
  const bool soundOnly = settings.container == Container::m4a || settings.container == Container::wav;
  if (soundOnly && settings.writesVideo)
    return Result<void>::failure(QStringLiteral("A sound file cannot hold pictures"));
  if (!settings.writesVideo && settings.audioTracks.isEmpty())
    return Result<void>::failure(QStringLiteral("A movie needs pictures or sound"));
  const auto &size = settings.videoSize;
  if (settings.writesVideo && (size.width() < 2 || size.height() < 2 || size.width() % 2 || size.height() % 2))
    return Result<void>::failure(QStringLiteral("The movie size %1 x %2 is not a positive even size")
                                     .arg(size.width())
                                     .arg(size.height()));
  const char *muxer = "mov";
  if (settings.container == Container::mp4) muxer = "mp4";
  if (settings.container == Container::m4a) muxer = "ipod";
  if (settings.container == Container::wav) muxer = "wav";
  if (const int made = avformat_alloc_output_context2(&format, nullptr, muxer, nativePath.constData()); made < 0)
    return Result<void>::failure(Libav::errorText(made));
  if (settings.writesVideo)
    if (auto opened = openVideo(); !opened) return opened;
  for (const auto &track : settings.audioTracks)
    if (auto opened = openAudio(track); !opened) return opened;

  if (const int opened = avio_open(&format->pb, nativePath.constData(), AVIO_FLAG_WRITE); opened < 0)
    return Result<void>::failure(Libav::errorText(opened));
  AVDictionary *options = nullptr;
  switch (settings.container) {
    case MovieWriterSettings::Container::fragmentedMov: {
      av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
      const qint64 fragment = qint64(std::max(0.0, settings.fragmentSeconds) * 1e6);
      av_dict_set_int(&options, "min_frag_duration", fragment, 0);
      // A still screen sends few key frames; a fragment is closed after twice
      // the interval in any case, so that a crash loses little.
      av_dict_set_int(&options, "frag_duration", fragment * 2, 0);
      // Every packet reaches the file at once: what is on disk is what a
      // crash leaves behind.
      format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
      break;
    }
    case MovieWriterSettings::Container::mov:
    case MovieWriterSettings::Container::mp4:
    case MovieWriterSettings::Container::m4a:
      // The index before the media: a player or an upload starts without reading to the end.
      av_dict_set(&options, "movflags", "+faststart", 0);
      break;
    case MovieWriterSettings::Container::wav:
      break;
  }
  // A track that has not started yet must not hold the others back for long.
  format->max_interleave_delta = 1000000;
  const int written = avformat_write_header(format, &options);
  av_dict_free(&options);
  if (written < 0) return Result<void>::failure(Libav::errorText(written));
  headerWritten = true;
  packet.reset(av_packet_alloc());
  if (!packet) return Result<void>::failure(Libav::errorText(AVERROR(ENOMEM)));
  return Result<void>::success();
}

bool LibavMovieWriter::Private::send(AVCodecContext *codec, AVStream *stream, const AVFrame *frame) {
  int result = avcodec_send_frame(codec, frame);
  if (result < 0 && result != AVERROR_EOF) {
    fail(Libav::errorText(result));
    return false;
  }
  while (true) {
    result = avcodec_receive_packet(codec, packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      fail(Libav::errorText(result));
      return false;
    }
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    result = av_interleaved_write_frame(format, packet.get());
    if (result >= 0 && format->pb && format->pb->error < 0) result = format->pb->error;
    if (result < 0) {
      fail(Libav::errorText(result));
      return false;
    }
  }
}

FramePtr LibavMovieWriter::Private::convert(const VideoItem &item) {
  QImage frame = item.frame;
  if (frame.format() != QImage::Format_RGB32 && frame.format() != QImage::Format_ARGB32 &&
      frame.format() != QImage::Format_ARGB32_Premultiplied)
    frame = frame.convertToFormat(QImage::Format_RGB32);
  // A picture one pixel wider or taller than the movie (an odd side, which
  // 4:2:0 cannot take) loses its last column or row rather than being squeezed.
  const QSize used(frame.width() == video->width + 1 ? video->width : frame.width(),
                   frame.height() == video->height + 1 ? video->height : frame.height());
  FramePtr converted;
  {
    std::lock_guard lock(mutex);
    if (!spareFrames.empty()) {
      converted = std::move(spareFrames.back());
      spareFrames.pop_back();
    }
  }
  if (!converted) {
    converted.reset(av_frame_alloc());
    if (!converted) {
      fail(Libav::errorText(AVERROR(ENOMEM)));
      return nullptr;
    }
    converted->format = video->pix_fmt;
    converted->width = video->width;
    converted->height = video->height;
    converted->color_primaries = video->color_primaries;
    converted->color_trc = video->color_trc;
    converted->colorspace = video->colorspace;
    converted->color_range = video->color_range;
    if (const int allocated = av_frame_get_buffer(converted.get(), 0); allocated < 0) {
      fail(Libav::errorText(allocated));
      return nullptr;
    }
  }
  if (const int writable = av_frame_make_writable(converted.get()); writable < 0) {
    fail(Libav::errorText(writable));
    return nullptr;
  }
  if (used == QSize(video->width, video->height)) {
    converter.convert({frame.constBits(), frame.bytesPerLine(), used.width(), used.height()},
                      {converted->data[0], converted->linesize[0], converted->data[1], converted->linesize[1],
                       converted->data[2], converted->linesize[2]});
  } else {
    if (!sws || swsSource != used) {
      // A picture of another size is scaled to the movie's, in slices across threads.
      sws.reset(sws_alloc_context());
      if (sws) {
        av_opt_set_int(sws.get(), "srcw", used.width(), 0);
        av_opt_set_int(sws.get(), "srch", used.height(), 0);
        av_opt_set_int(sws.get(), "src_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(sws.get(), "dstw", video->width, 0);
        av_opt_set_int(sws.get(), "dsth", video->height, 0);
        av_opt_set_int(sws.get(), "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(sws.get(), "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(sws.get(), "threads", 0, 0);
        if (sws_init_context(sws.get(), nullptr, nullptr) < 0) sws.reset();
      }
      if (!sws) {
        fail(QStringLiteral("The frame converter could not be made"));
        return nullptr;
      }
      // Screen pixels are full-range RGB; the movie is limited-range BT.709.
      const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
      sws_setColorspaceDetails(sws.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
      swsSource = used;
    }
    FramePtr source(av_frame_alloc());
    if (!source) {
      fail(Libav::errorText(AVERROR(ENOMEM)));
      return nullptr;
    }
    source->format = AV_PIX_FMT_BGRA;
    source->width = used.width();
    source->height = used.height();
    source->data[0] = const_cast<uint8_t *>(frame.constBits());
    source->linesize[0] = int(frame.bytesPerLine());
    if (const int scaled = sws_scale_frame(sws.get(), converted.get(), source.get()); scaled < 0) {
      fail(Libav::errorText(scaled));
      return nullptr;
    }
  }
  converted->pts = item.pts;
  return converted;
}

void LibavMovieWriter::Private::encodeVideo(ConvertedVideo &item) {
  AVFrame *frame = item.frame.get();
  // A fragment can only begin at a key frame: a still screen, which sends
  // few frames, gets one at least every fragment's length all the same.
  const qint64 keyInterval = qint64(std::max(0.1, settings.fragmentSeconds) * kVideoTimeScale);
  const bool forceKey = settings.container == MovieWriterSettings::Container::fragmentedMov &&
                        (!lastKeyFramePts || item.pts - *lastKeyFramePts >= keyInterval);
  frame->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if (forceKey) lastKeyFramePts = item.pts;
  const bool sent = send(video.get(), videoStream, frame);
  if (unconfinedFrames > 0) {
    --unconfinedFrames;
    bringThreadsWithin(*processors);
  }
  std::lock_guard lock(mutex);
  if (sent) ++statistics.videoFramesWritten;
  spareFrames.push_back(std::move(item.frame));
}

void LibavMovieWriter::Private::encodeAudio(AudioItem &item) {
  AudioTrackState &track = audio[size_t(item.track)];
  const int channels = track.codec->ch_layout.nb_channels;
  qint64 frames = qint64(item.samples.size()) / channels;
  qint64 skip = 0;
  // Packets start at 0 and their decoded sound lines up with the video: a
  // sample heard at time t goes in `padding` samples earlier, and the
  // frames go to the encoder `padding` later. The first few milliseconds of
  // a track fall before 0 and are left out.
  const qint64 at = llround(double(item.time.count()) * track.settings.sampleRate / 1e6) - track.padding;
  const qint64 slack = qint64(kAudioSlackSeconds * track.settings.sampleRate);
  qint64 silence = 0;
  const bool first = !track.nextSample;
  // Until a sample reaches 0, sound is left out whole: laying the next
  // buffer on from 0 would put the whole track late by what was cut.
  if (first && at + frames <= 0) return;
  if (first) {
    // Every track starts at 0: without an edit list the muxer would move a
    // later first packet to 0 and stretch it, and the sound would play early
    // by the gap. Sound that starts later is preceded by silence.
    track.nextSample = 0;
    track.fifoStart = 0;
    skip = std::max<qint64>(0, -at);
    silence = std::max<qint64>(0, at);
  } else {
    const qint64 drift = at - *track.nextSample;
    if (drift > slack) silence = drift;
    if (drift < -slack) skip = -drift;
  }
  skip = std::min(skip, frames);
  // Samples before the track's start are no overlap; only overlaps are counted.
  if (skip > 0 && !first) {
    std::lock_guard lock(mutex);
    statistics.audioFramesDropped += skip;
  }
  frames -= skip;
  if (silence > 0) {
    std::vector<float> zeros(size_t(silence), 0.0f);
    std::vector<void *> planes(size_t(channels), zeros.data());
    av_audio_fifo_write(track.fifo.get(), planes.data(), int(silence));
    *track.nextSample += silence;
    std::lock_guard lock(mutex);
    statistics.audioSilenceFrames += silence;
  }
  if (frames > 0) {
    std::vector<std::vector<float>> planar(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    const float *source = item.samples.data() + skip * channels;
    for (qint64 i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) planar[size_t(c)][size_t(i)] = source[i * channels + c];
    std::vector<void *> planes;
    for (auto &plane : planar) planes.push_back(plane.data());
    av_audio_fifo_write(track.fifo.get(), planes.data(), int(frames));
    *track.nextSample += frames;
  }
  drainAudio(track, false);
}

void LibavMovieWriter::Private::drainAudio(AudioTrackState &track, bool flush) {
  AVCodecContext *c = track.codec.get();
  const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
  while (av_audio_fifo_size(track.fifo.get()) >= frameSize || (flush && av_audio_fifo_size(track.fifo.get()) > 0)) {
    const int available = av_audio_fifo_size(track.fifo.get());
    const int count = std::min(available, frameSize);
    const bool interleaves = c->sample_fmt == AV_SAMPLE_FMT_S16;
    AVFrame *frame = track.frame.get();
    av_frame_unref(frame);
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    // The last frame is padded with silence when the encoder wants whole frames.
    const bool small = c->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    frame->nb_samples = small ? count : frameSize;
    if (const int allocated = av_frame_get_buffer(frame, 0); allocated < 0) {
      fail(Libav::errorText(allocated));
      return;
    }
    AVFrame *read = frame;
    if (interleaves) {
      read = track.planar.get();
      av_frame_unref(read);
      read->format = AV_SAMPLE_FMT_FLTP;
      read->nb_samples = frame->nb_samples;
      av_channel_layout_copy(&read->ch_layout, &c->ch_layout);
      if (const int allocated = av_frame_get_buffer(read, 0); allocated < 0) {
        fail(Libav::errorText(allocated));
        return;
      }
    }
    if (count < read->nb_samples)
      av_samples_set_silence(read->data, count, read->nb_samples - count, c->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
    av_audio_fifo_read(track.fifo.get(), reinterpret_cast<void **>(read->data), count);
    if (interleaves) {
      // Float to 16-bit integers, interleaved; anything beyond full scale is clipped.
      const int channels = c->ch_layout.nb_channels;
      auto *out = reinterpret_cast<int16_t *>(frame->data[0]);
      for (int i = 0; i < frame->nb_samples; ++i)
        for (int channel = 0; channel < channels; ++channel) {
          const float value = reinterpret_cast<const float *>(read->data[channel])[i];
          out[i * channels + channel] = int16_t(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
        }
    }
    frame->pts = track.fifoStart + track.padding;
    track.fifoStart += frame->nb_samples;
    if (!send(c, track.stream, frame)) return;
  }
}

void LibavMovieWriter::Private::runConverter() {
  while (true) {
    QueueItem item;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return cancelled || finishing || !queue.empty(); });
      if (cancelled) return;
      if (queue.empty()) break;  // finishing with nothing left
      item = std::move(queue.front());
      queue.pop_front();
      if (std::holds_alternative<VideoItem>(item)) {
        --queuedVideo;
      } else {
        const auto &audioItem = std::get<AudioItem>(item);
        queuedAudioFrames -= qint64(audioItem.samples.size()) / std::max(1, audio[size_t(audioItem.track)].settings.channels);
      }
    }
    // A producer waiting for room may go on.
    wake.notify_all();
    if (hasFailed()) continue;
    EncodeItem next;
    if (auto *videoItem = std::get_if<VideoItem>(&item)) {
      FramePtr converted = convert(*videoItem);
      if (!converted) continue;
      next = ConvertedVideo{std::move(converted), videoItem->pts};
    } else {
      next = std::move(std::get<AudioItem>(item));
    }
    const bool isVideo = std::holds_alternative<ConvertedVideo>(next);
    std::unique_lock lock(mutex);
    // The converter stays only a little ahead of the encoder.
    if (isVideo) wake.wait(lock, [this] { return cancelled || encodeQueuedVideo < kConvertedFramesAhead; });
    if (cancelled) return;
    encodeQueue.push_back(std::move(next));
    if (isVideo) ++encodeQueuedVideo;
    wake.notify_all();
  }
  std::lock_guard lock(mutex);
  converterDone = true;
  wake.notify_all();
}

void LibavMovieWriter::Private::runEncoder() {
  while (true) {
    EncodeItem item;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return cancelled || converterDone || !encodeQueue.empty(); });
      if (cancelled) return;
      if (encodeQueue.empty()) break;  // the converter has finished and everything is encoded
      item = std::move(encodeQueue.front());
      encodeQueue.pop_front();
      if (std::holds_alternative<ConvertedVideo>(item)) --encodeQueuedVideo;
      wake.notify_all();
    }
    if (hasFailed()) continue;
    if (auto *converted = std::get_if<ConvertedVideo>(&item))
      encodeVideo(*converted);
    else
      encodeAudio(std::get<AudioItem>(item));
  }
  if (hasFailed()) return;
  // Drain the encoders and close the file.
  for (auto &track : audio) {
    drainAudio(track, true);
    send(track.codec.get(), track.stream, nullptr);
  }
  if (video) send(video.get(), videoStream, nullptr);
  if (hasFailed()) return;
  if (const int trailer = av_write_trailer(format); trailer < 0) {
    fail(Libav::errorText(trailer));
    return;
  }
  if (format->pb && format->pb->error < 0) fail(Libav::errorText(format->pb->error));
}

void LibavMovieWriter::Private::close() {
  if (closed) return;
  closed = true;
  if (converterThread.joinable()) converterThread.join();
  if (encoderThread.joinable()) encoderThread.join();
  const Statistics counts = statistics;
  if (counts.videoFramesDropped > 0 || counts.audioSilenceFrames > 0 || counts.audioFramesDropped > 0)
    logLine(lcMedia, QStringLiteral("%1: %2 video frames written, %3 dropped; audio gaps filled %4 samples, overlaps cut %5")
                         .arg(settings.path)
                         .arg(counts.videoFramesWritten)
                         .arg(counts.videoFramesDropped)
                         .arg(counts.audioSilenceFrames)
                         .arg(counts.audioFramesDropped));
  if (format && format->pb) {
    if (const int closedFile = avio_closep(&format->pb); closedFile < 0 && !cancelled) fail(Libav::errorText(closedFile));
  }
  release();
}

LibavMovieWriter::LibavMovieWriter() : d(std::make_unique<Private>()) {}

LibavMovieWriter::~LibavMovieWriter() {
  if (!d->closed) cancel();
}

Result<std::unique_ptr<MovieWriterEngine>> LibavMovieWriter::create(const MovieWriterSettings &settings) {
  // The encoders' own chatter (settings, statistics) stays out of the application's output.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  std::unique_ptr<LibavMovieWriter> writer(new LibavMovieWriter);
  Private &p = *writer->d;
  p.settings = settings;
  p.nativePath = QFile::encodeName(settings.path);
  if (auto opened = p.open(); !opened) {
    p.release();
    p.closed = true;
    QFile::remove(settings.path);
    return opened.error();
  }
  p.converterThread = std::thread([&p] { p.runConverter(); });
  p.encoderThread = std::thread([&p] { p.runEncoder(); });
  return std::unique_ptr<MovieWriterEngine>(std::move(writer));
}

void LibavMovieWriter::setFailureHandler(std::function<void(const Failure &)> handler) {
  std::lock_guard lock(d->failureMutex);
  d->failureHandler = std::move(handler);
}

bool LibavMovieWriter::appendVideo(const QImage &frame, Micros time) {
  if (frame.isNull() || !d->settings.writesVideo || d->hasFailed()) return false;
  const qint64 pts = llround(double(time.count()) * kVideoTimeScale / 1e6);
  {
    std::lock_guard lock(d->mutex);
    if (d->finishing || d->cancelled) return false;
    if (pts < 0 || (d->lastQueuedVideoPts && pts <= *d->lastQueuedVideoPts) ||
        d->queuedVideo >= std::max(1, d->settings.videoQueueCapacity)) {
      ++d->statistics.videoFramesDropped;
      return false;
    }
    d->lastQueuedVideoPts = pts;
    d->statistics.lastVideoTime = time;
    d->queue.push_back(VideoItem{frame, pts});
    ++d->queuedVideo;
  }
  d->wake.notify_all();
  return true;
}

bool LibavMovieWriter::appendAudio(int track, const float *samples, int frameCount, Micros time) {
  if (track < 0 || track >= d->settings.audioTracks.size() || frameCount <= 0 || !samples || d->hasFailed()) return false;
  const auto &settings = d->settings.audioTracks[track];
  {
    std::lock_guard lock(d->mutex);
    if (d->finishing || d->cancelled) return false;
    if (d->queuedAudioFrames > qint64(kAudioQueueSeconds * settings.sampleRate)) return false;
    AudioItem item;
    item.track = track;
    item.samples.assign(samples, samples + qsizetype(frameCount) * settings.channels);
    item.time = time;
    d->queue.push_back(std::move(item));
    d->queuedAudioFrames += frameCount;
  }
  d->wake.notify_all();
  return true;
}

bool LibavMovieWriter::waitForVideoRoom(std::chrono::milliseconds timeout) {
  if (!d->settings.writesVideo) return false;
  std::unique_lock lock(d->mutex);
  const int capacity = std::max(1, d->settings.videoQueueCapacity);
  d->wake.wait_for(lock, timeout, [this, capacity] {
    return d->failed || d->finishing || d->cancelled || d->queuedVideo < capacity;
  });
  return !d->failed && !d->finishing && !d->cancelled && d->queuedVideo < capacity;
}

bool LibavMovieWriter::waitForAudioRoom(int frameCount, std::chrono::milliseconds timeout) {
  if (d->settings.audioTracks.isEmpty()) return false;
  const qint64 limit = qint64(kAudioQueueSeconds * d->settings.audioTracks.front().sampleRate);
  std::unique_lock lock(d->mutex);
  const auto hasRoom = [this, limit, frameCount] {
    return d->queuedAudioFrames == 0 || d->queuedAudioFrames + frameCount <= limit;
  };
  d->wake.wait_for(lock, timeout, [this, &hasRoom] { return d->failed || d->finishing || d->cancelled || hasRoom(); });
  return !d->failed && !d->finishing && !d->cancelled && hasRoom();
}

Result<void> LibavMovieWriter::finish() {
  if (!d->closed) {
    {
      std::lock_guard lock(d->mutex);
      d->finishing = true;
    }
    d->wake.notify_all();
    d->close();
  }
  std::lock_guard lock(d->failureMutex);
  if (d->failure) return *d->failure;
  return Result<void>::success();
}

void LibavMovieWriter::cancel() {
  if (d->closed) return;
  {
    std::lock_guard lock(d->mutex);
    d->cancelled = true;
    d->queue.clear();
  }
  d->wake.notify_all();
  d->close();
  QFile::remove(d->settings.path);
}

LibavMovieWriter::Statistics LibavMovieWriter::statistics() const {
  std::lock_guard lock(d->mutex);
  return d->statistics;
}

const MovieWriterSettings &LibavMovieWriter::settings() const { return d->settings; }
