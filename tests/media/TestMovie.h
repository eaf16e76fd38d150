#pragma once

// Writes small movies for tests with libav: each second a solid colour, the
// frame's index as a bar code along the bottom, and a sine tone.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <cmath>
#include <memory>
#include <optional>

namespace testmovie {

struct Recipe {
  QSize size{160, 96};
  int fps = 10;
  double seconds = 3;
  bool audio = true;
  // The length of the sound when it differs from the movie's.
  std::optional<double> audioSeconds;
  bool video = true;
  // The whole sound is stored before the first picture, as an encoder that
  // holds its pictures back may leave it.
  bool soundFirst = false;
  // The clockwise turn a player applies when showing the movie.
  int rotation = 0;
  double toneHz = 440;
  const char *videoCodec = "libx264";
  // Bits of the frame index painted along the bottom (8 counts to 255).
  int barcodeBits = 8;
};

inline constexpr int kBarcodeBits = 8;
inline constexpr int kBarcodeHeight = 24;

// The colour of the given second of the movie.
inline QColor colourOfSecond(int second) {
  static const QColor colours[] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(40, 80, 220), QColor(230, 200, 40)};
  return colours[second % 4];
}

// The picture of frame `index` as stored (before any turn).
inline QImage framePicture(const Recipe &recipe, int index) {
  QImage picture(recipe.size, QImage::Format_RGB32);
  picture.fill(colourOfSecond(index / recipe.fps));
  QPainter painter(&picture);
  const double cell = double(recipe.size.width()) / recipe.barcodeBits;
  for (int bit = 0; bit < recipe.barcodeBits; ++bit)
    painter.fillRect(QRectF(bit * cell, recipe.size.height() - kBarcodeHeight, cell, kBarcodeHeight),
                     (index >> bit) & 1 ? Qt::white : Qt::black);
  return picture;
}

// Reads the bar code back from an upright picture of a movie written unturned.
inline int frameIndex(const QImage &picture, int bits = kBarcodeBits) {
  const double cell = double(picture.width()) / bits;
  const int y = picture.height() - kBarcodeHeight / 2;
  int index = 0;
  for (int bit = 0; bit < bits; ++bit)
    if (qGray(picture.pixel(int(bit * cell + cell / 2), y)) > 128) index |= 1 << bit;
  return index;
}

namespace detail {

struct CodecFree {
  void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

// `interleave` off stores the packets in the order they come.
inline bool drain(AVFormatContext *format, AVCodecContext *codec, AVStream *stream, AVFrame *frame,
                  bool interleave = true) {
  if (avcodec_send_frame(codec, frame) < 0) return false;
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  while (true) {
    const int status = avcodec_receive_packet(codec, packet.get());
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) return false;
    // Without a duration the last picture would fall outside the track.
    if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
    av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if ((interleave ? av_interleaved_write_frame(format, packet.get()) : av_write_frame(format, packet.get())) < 0)
      return false;
  }
}

}  // namespace detail

// Writes the movie; false (with `error`) when libav refuses.
inline bool write(const QString &path, const Recipe &recipe, QString *error = nullptr) {
  av_log_set_level(AV_LOG_ERROR);
  const auto fail = [&](const char *what) {
    if (error) *error = QString::fromLatin1(what);
    return false;
  };
  AVFormatContext *format = nullptr;
  const QByteArray name = QFile::encodeName(path);
  if (avformat_alloc_output_context2(&format, nullptr, nullptr, name.constData()) < 0) return fail("no container");
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> owner(format, [](AVFormatContext *context) {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  });

  std::unique_ptr<AVCodecContext, detail::CodecFree> video;
  AVStream *videoStream = nullptr;
  if (recipe.video) {
    const AVCodec *codec = avcodec_find_encoder_by_name(recipe.videoCodec);
    if (!codec) return fail("no video encoder");
    video.reset(avcodec_alloc_context3(codec));
    video->width = recipe.size.width();
    video->height = recipe.size.height();
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, recipe.fps};
    video->framerate = AVRational{recipe.fps, 1};
    video->gop_size = recipe.fps;
    video->max_b_frames = 2;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "ultrafast", 0);
    av_opt_set(video->priv_data, "crf", "8", 0);
    if (avcodec_open2(video.get(), codec, nullptr) < 0) return fail("video encoder refused");
    videoStream = avformat_new_stream(format, nullptr);
    videoStream->time_base = video->time_base;
    avcodec_parameters_from_context(videoStream->codecpar, video.get());
    if (recipe.rotation != 0) {
      auto *matrix = reinterpret_cast<int32_t *>(
          av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
      av_display_rotation_set(matrix, double(recipe.rotation));
    }
  }

  std::unique_ptr<AVCodecContext, detail::CodecFree> audio;
  AVStream *audioStream = nullptr;
  if (recipe.audio) {
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return fail("no audio encoder");
    audio.reset(avcodec_alloc_context3(codec));
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = 48000;
    audio->bit_rate = 128000;
    av_channel_layout_default(&audio->ch_layout, 2);
    audio->time_base = AVRational{1, 48000};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(audio.get(), codec, nullptr) < 0) return fail("audio encoder refused");
    audioStream = avformat_new_stream(format, nullptr);
    audioStream->time_base = audio->time_base;
    avcodec_parameters_from_context(audioStream->codecpar, audio.get());
  }

  if (avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE) < 0) return fail("cannot create the file");
  if (avformat_write_header(format, nullptr) < 0) return fail("header refused");

  std::unique_ptr<AVFrame, detail::FrameFree> frame(av_frame_alloc());
  const bool interleave = !recipe.soundFirst;
  const auto writePictures = [&]() -> bool {
    const int frames = int(std::lround(recipe.seconds * recipe.fps));
    SwsContext *scaler = sws_getContext(recipe.size.width(), recipe.size.height(), AV_PIX_FMT_BGRA, recipe.size.width(),
                                        recipe.size.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    for (int index = 0; index < frames; ++index) {
      av_frame_unref(frame.get());
      frame->format = AV_PIX_FMT_YUV420P;
      frame->width = recipe.size.width();
      frame->height = recipe.size.height();
      av_frame_get_buffer(frame.get(), 0);
      const QImage picture = framePicture(recipe, index);
      const uint8_t *source[1] = {picture.constBits()};
      const int stride[1] = {int(picture.bytesPerLine())};
      sws_scale(scaler, source, stride, 0, recipe.size.height(), frame->data, frame->linesize);
      frame->pts = index;
      if (!detail::drain(format, video.get(), videoStream, frame.get(), interleave)) return fail("video encoding failed");
    }
    sws_freeContext(scaler);
    if (!detail::drain(format, video.get(), videoStream, nullptr, interleave)) return fail("video flush failed");
    return true;
  };
  const auto writeSound = [&]() -> bool {
    const int total = int(std::lround(recipe.audioSeconds.value_or(recipe.seconds) * 48000));
    const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
    for (int start = 0; start < total; start += size) {
      av_frame_unref(frame.get());
      frame->format = AV_SAMPLE_FMT_FLTP;
      frame->sample_rate = 48000;
      frame->nb_samples = std::min(size, total - start);
      av_channel_layout_default(&frame->ch_layout, 2);
      av_frame_get_buffer(frame.get(), 0);
      for (int channel = 0; channel < 2; ++channel) {
        auto *samples = reinterpret_cast<float *>(frame->data[channel]);
        for (int i = 0; i < frame->nb_samples; ++i)
          samples[i] = float(0.5 * std::sin(2 * M_PI * recipe.toneHz * (start + i) / 48000.0));
      }
      frame->pts = start;
      if (!detail::drain(format, audio.get(), audioStream, frame.get(), interleave)) return fail("audio encoding failed");
    }
    if (!detail::drain(format, audio.get(), audioStream, nullptr, interleave)) return fail("audio flush failed");
    return true;
  };
  if (recipe.soundFirst && audio && !writeSound()) return false;
  if (video && !writePictures()) return false;
  if (!recipe.soundFirst && audio && !writeSound()) return false;
  if (av_write_trailer(format) < 0) return fail("trailer refused");
  return true;
}

}  // namespace testmovie
