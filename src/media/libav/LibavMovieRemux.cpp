#include "media/libav/LibavMedia.h"

#include "media/libav/LibavSupport.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

Result<void> remuxWithLibav(const QString &source, const QString &destination, const QString &temporary) {
  AVFormatContext *input = nullptr;
  const QByteArray sourceName = QFile::encodeName(source);
  if (const int status = avformat_open_input(&input, sourceName.constData(), nullptr, nullptr); status < 0)
    return Result<void>::failure(QStringLiteral("Cannot open %1: %2").arg(source, Libav::errorText(status)));
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> inputOwner(
      input, [](AVFormatContext *context) { avformat_close_input(&context); });
  if (const int status = avformat_find_stream_info(input, nullptr); status < 0)
    return Result<void>::failure(QStringLiteral("Cannot read %1: %2").arg(source, Libav::errorText(status)));

  // The container comes from the final name; the bytes go to the file the caller named.
  const QByteArray finalName = QFile::encodeName(QFileInfo(destination).absoluteFilePath());
  const AVOutputFormat *container = av_guess_format(nullptr, finalName.constData(), nullptr);
  if (!container) return Result<void>::failure(QStringLiteral("No movie container for %1").arg(destination));
  AVFormatContext *output = nullptr;
  const QByteArray temporaryName = QFile::encodeName(temporary);
  if (avformat_alloc_output_context2(&output, container, nullptr, temporaryName.constData()) < 0 || !output)
    return Result<void>::failure(QStringLiteral("Cannot write %1").arg(destination));
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> outputOwner(output, [](AVFormatContext *context) {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  });
  const auto fail = [&](const QString &message) {
    if (output->pb) avio_closep(&output->pb);
    QFile::remove(temporary);
    return Result<void>::failure(message);
  };

  std::vector<int> mapping(input->nb_streams, -1);
  int streams = 0;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters *parameters = input->streams[i]->codecpar;
    if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (avformat_query_codec(container, parameters->codec_id, FF_COMPLIANCE_NORMAL) != 1) continue;
    AVStream *stream = avformat_new_stream(output, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, parameters) < 0)
      return fail(QStringLiteral("Cannot copy the streams of %1").arg(source));
    stream->codecpar->codec_tag = 0;
    stream->time_base = input->streams[i]->time_base;
    av_dict_copy(&stream->metadata, input->streams[i]->metadata, 0);
    size_t sideSize = 0;
    if (const uint8_t *matrix = av_stream_get_side_data(input->streams[i], AV_PKT_DATA_DISPLAYMATRIX, &sideSize)) {
      if (uint8_t *copy = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, sideSize))
        std::copy(matrix, matrix + sideSize, copy);
    }
    mapping[i] = streams++;
  }
  if (streams == 0) return fail(QStringLiteral("%1 holds no stream the container can carry").arg(source));
  if (const int status = avio_open(&output->pb, temporaryName.constData(), AVIO_FLAG_WRITE); status < 0)
    return fail(QStringLiteral("Cannot write %1: %2").arg(destination, Libav::errorText(status)));
  // MPEG-4 and QuickTime files get their index before the media, as every movie we write does.
  AVDictionary *options = nullptr;
  if (container->name && (QByteArray(container->name).contains("mov") || QByteArray(container->name).contains("mp4")))
    av_dict_set(&options, "movflags", "+faststart", 0);
  const int headerWritten = avformat_write_header(output, &options);
  av_dict_free(&options);
  if (headerWritten < 0)
    return fail(QStringLiteral("Cannot write %1: %2").arg(destination, Libav::errorText(headerWritten)));

  std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
  while (true) {
    const int status = av_read_frame(input, packet.get());
    if (status == AVERROR_EOF) break;
    if (status < 0) return fail(QStringLiteral("Cannot read %1: %2").arg(source, Libav::errorText(status)));
    const int index = packet->stream_index < int(mapping.size()) ? mapping[std::size_t(packet->stream_index)] : -1;
    if (index < 0) {
      av_packet_unref(packet.get());
      continue;
    }
    av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base, output->streams[index]->time_base);
    packet->stream_index = index;
    packet->pos = -1;
    const int written = av_interleaved_write_frame(output, packet.get());
    av_packet_unref(packet.get());
    if (written < 0) return fail(QStringLiteral("Cannot write %1: %2").arg(destination, Libav::errorText(written)));
  }
  if (const int status = av_write_trailer(output); status < 0)
    return fail(QStringLiteral("Cannot write %1: %2").arg(destination, Libav::errorText(status)));
  if (const int status = avio_closep(&output->pb); status < 0)
    return fail(QStringLiteral("Cannot write %1: %2").arg(destination, Libav::errorText(status)));
  return Result<void>::success();
}
