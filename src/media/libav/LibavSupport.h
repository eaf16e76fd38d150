#pragma once

// Owning pointers and error texts for the libav objects this folder uses.
// Private to src/media: no public header includes it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <memory>

namespace Libav {

struct FormatInputClose {
  void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecContextFree {
  void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct SwsFree {
  void operator()(SwsContext *context) const { sws_freeContext(context); }
};
struct SwrFree {
  void operator()(SwrContext *context) const { swr_free(&context); }
};
struct FifoFree {
  void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};

struct FilterGraphFree {
  void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, FormatInputClose>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFree>;

inline QString errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

}  // namespace Libav
