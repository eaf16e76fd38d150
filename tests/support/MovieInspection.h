#pragma once

// Reads back a movie file with libavformat and libavcodec, the way another
// player would: its streams, every packet's time, and decoded pictures and
// sound. Header-only; the test binary links FFmpeg.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace movietest {

struct InspectedStream {
  AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
  QString codec;
  int width = 0;
  int height = 0;
  int channels = 0;
  int sampleRate = 0;
  AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
  AVColorPrimaries colorPrimaries = AVCOL_PRI_UNSPECIFIED;
  QList<double> packetTimes;  // presentation times in seconds, in file order
  QList<qint64> packetEnds;   // where each packet's data ends in the file (-1 unknown), in file order
  // The end of the last packet (its time plus its duration).
  double end = 0;
};

struct InspectedMovie {
  bool opened = false;
  double duration = 0;
  QList<InspectedStream> streams;

  [[nodiscard]] QList<InspectedStream> ofType(AVMediaType type) const {
    QList<InspectedStream> found;
    for (const auto &stream : streams)
      if (stream.type == type) found.append(stream);
    return found;
  }
};

struct MovieFormatClose {
  void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using MovieFormatPtr = std::unique_ptr<AVFormatContext, MovieFormatClose>;

inline MovieFormatPtr openMovie(const QString &path) {
  AVFormatContext *raw = nullptr;
  if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return nullptr;
  MovieFormatPtr format(raw);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return nullptr;
  return format;
}

inline InspectedMovie inspect(const QString &path) {
  InspectedMovie movie;
  MovieFormatPtr format = openMovie(path);
  if (!format) return movie;
  movie.opened = true;
  movie.duration = format->duration == AV_NOPTS_VALUE ? 0 : double(format->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters *p = format->streams[i]->codecpar;
    InspectedStream stream;
    stream.type = p->codec_type;
    stream.codec = QString::fromLatin1(avcodec_get_name(p->codec_id));
    stream.width = p->width;
    stream.height = p->height;
    stream.channels = p->ch_layout.nb_channels;
    stream.sampleRate = p->sample_rate;
    stream.colorSpace = p->color_space;
    stream.colorPrimaries = p->color_primaries;
    movie.streams.append(stream);
  }
  AVPacket *packet = av_packet_alloc();
  while (av_read_frame(format.get(), packet) >= 0) {
    const AVStream *stream = format->streams[packet->stream_index];
    if (packet->pts != AV_NOPTS_VALUE) {
      const double time = double(packet->pts) * av_q2d(stream->time_base);
      auto &inspected = movie.streams[packet->stream_index];
      inspected.packetTimes.append(time);
      inspected.packetEnds.append(packet->pos >= 0 ? packet->pos + packet->size : -1);
      inspected.end = std::max(inspected.end, time + double(packet->duration) * av_q2d(stream->time_base));
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return movie;
}

// Hands every picture of the first video stream to `take`, in presentation
// order, as RGB32 with its presentation time in seconds; keeps none of them,
// so that a long movie of a large screen fits in memory. False when `take`
// says stop.
inline void forEachPicture(const QString &path, const std::function<bool(const QImage &, double)> &take) {
  MovieFormatPtr format = openMovie(path);
  if (!format) return;
  const AVCodec *codec = nullptr;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0) return;
  const AVRational timeBase = format->streams[index]->time_base;
  AVCodecContext *decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
  avcodec_open2(decoder, codec, nullptr);
  AVPacket *packet = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  SwsContext *sws = nullptr;
  bool going = true;
  const auto receive = [&] {
    while (going && avcodec_receive_frame(decoder, frame) >= 0) {
      sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                 frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
      // Pictures tagged BT.709 are read with its matrix, as a player does.
      const int *matrix = sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
      sws_setColorspaceDetails(sws, matrix, frame->color_range == AVCOL_RANGE_JPEG, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                               0, 1 << 16, 1 << 16);
      // The scaler writes whole vectors: rows padded to 64 bytes and a spare row keep it inside the image.
      QImage padded((frame->width + 15) / 16 * 16, frame->height + 1, QImage::Format_RGB32);
      uint8_t *planes[] = {padded.bits()};
      const int strides[] = {int(padded.bytesPerLine())};
      sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
      const int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
      const QImage picture(padded.constBits(), frame->width, frame->height, padded.bytesPerLine(), QImage::Format_RGB32);
      going = take(picture, double(stamp) * av_q2d(timeBase));
    }
  };
  while (going && av_read_frame(format.get(), packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) receive();
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  receive();
  sws_freeContext(sws);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
}

// Every picture of the first video stream, in presentation order, as RGB32.
inline QList<QImage> decodePictures(const QString &path, int limit = 100000) {
  QList<QImage> pictures;
  forEachPicture(path, [&](const QImage &picture, double) {
    pictures.append(picture.copy());
    return pictures.size() < limit;
  });
  return pictures;
}

// The first channel of an audio stream, decoded, with the time of its first
// sample; samples the decoder is told to skip (the encoder's priming) are gone.
struct DecodedSound {
  double start = 0;
  int sampleRate = 0;
  std::vector<float> samples;
  // The time of the first sample louder than `level`; negative when there is none.
  [[nodiscard]] double firstLouderThan(float level) const {
    for (size_t i = 0; i < samples.size(); ++i)
      if (std::abs(samples[i]) > level) return start + double(i) / sampleRate;
    return -1;
  }
};

inline DecodedSound decodeSound(const QString &path, int audioOrdinal = 0) {
  DecodedSound sound;
  MovieFormatPtr format = openMovie(path);
  if (!format) return sound;
  int index = -1;
  for (unsigned i = 0, seen = 0; i < format->nb_streams; ++i) {
    if (format->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (int(seen++) == audioOrdinal) index = int(i);
  }
  if (index < 0) return sound;
  const AVStream *stream = format->streams[index];
  const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext *decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  decoder->pkt_timebase = stream->time_base;
  avcodec_open2(decoder, codec, nullptr);
  sound.sampleRate = decoder->sample_rate;
  AVPacket *packet = av_packet_alloc();
  AVFrame *frame = av_frame_alloc();
  bool first = true;
  const auto receive = [&] {
    while (avcodec_receive_frame(decoder, frame) >= 0) {
      if (first && frame->pts != AV_NOPTS_VALUE) sound.start = double(frame->pts) * av_q2d(stream->time_base);
      first = false;
      const auto *plane = reinterpret_cast<const float *>(frame->extended_data[0]);
      if (frame->format == AV_SAMPLE_FMT_FLTP) sound.samples.insert(sound.samples.end(), plane, plane + frame->nb_samples);
    }
  };
  while (av_read_frame(format.get(), packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0) receive();
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  return sound;
}

// The mean of a picture's centre, to tell solid colours apart after encoding.
inline QColor centreColour(const QImage &image) {
  const QRect centre(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = centre.top(); y <= centre.bottom(); y += 2)
    for (int x = centre.left(); x <= centre.right(); x += 2) {
      const QRgb pixel = image.pixel(x, y);
      r += qRed(pixel);
      g += qGreen(pixel);
      b += qBlue(pixel);
      ++n;
    }
  return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// A number the video encoder wrote among its options in the movie (x264 and
// x265 leave them in the stream as text, "... subme=2 ..."), if it did.
inline std::optional<int> encoderOption(const QString &path, const QByteArray &key) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  const QByteArray needle = ' ' + key + '=';
  const qsizetype at = bytes.indexOf(needle);
  if (at < 0) return std::nullopt;
  qsizetype end = at + needle.size();
  while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
  bool ok = false;
  const int value = bytes.mid(at + needle.size(), end - at - needle.size()).toInt(&ok);
  return ok ? std::optional(value) : std::nullopt;
}

// A fragmented movie cut short inside the pictures of the fragment that holds
// the byte three quarters of the way in, after that fragment's index: what a
// writer stopped part-way leaves. (A cut at a plain share of the bytes can
// fall among a fragment's sound, after all its pictures.) The whole movie when
// it has no such fragment.
inline QByteArray cutInsideAFragmentsPictures(const QByteArray &movie) {
  const qint64 target = movie.size() * 3 / 4;
  qint64 at = 0;
  while (at + 8 <= movie.size()) {
    const auto byte = [&](qint64 i) { return quint64(quint8(movie[i])); };
    quint64 size = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    qint64 header = 8;
    if (size == 1 && at + 16 <= movie.size()) {
      size = 0;
      for (int i = 0; i < 8; ++i) size = size << 8 | byte(at + 8 + i);
      header = 16;
    }
    if (size < quint64(header)) break;
    const qint64 end = at + qint64(size);
    // A fragment's pictures come first in its data, a key frame of more than a few bytes.
    if (movie.mid(at + 4, 4) == "mdat" && end > target) return movie.left(std::min(end, at + header + 64));
    at = end;
  }
  return movie;
}

// True when every time is larger than the one before.
inline bool strictlyIncreasing(const QList<double> &times) {
  for (qsizetype i = 1; i < times.size(); ++i)
    if (!(times[i] > times[i - 1])) return false;
  return true;
}

}  // namespace movietest
