#include "media/MediaBackend.h"

#include "media/libav/LibavSupport.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QByteArray>

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kTempoSampleRate = 48000;

// One "atempo" stage keeps its quality up to a factor of 2, so faster tempos
// chain stages of 2 and a last one for the rest (8 = 2 · 2 · 2).
QByteArray tempoChain(double tempo) {
  QByteArray chain;
  double rest = tempo;
  while (rest > 2.0 + 1e-9) {
    chain += QByteArrayLiteral("atempo=2,");
    rest /= 2.0;
  }
  return chain + QByteArrayLiteral("atempo=") + QByteArray::number(rest, 'g', 9);
}

struct InOutFree {
  void operator()(AVFilterInOut *inOut) const { avfilter_inout_free(&inOut); }
};

// Changes the tempo of 48 kHz stereo float sound, keeping its pitch.
class TempoFilter final : public TempoEngine {
public:
  static Result<std::unique_ptr<TempoEngine>> make(double tempo) {
    auto filter = std::make_unique<TempoFilter>();
    filter->m_graph.reset(avfilter_graph_alloc());
    if (!filter->m_graph) return Failure(QStringLiteral("Cannot change the tempo of the sound"));
    AVFilterGraph *graph = filter->m_graph.get();
    const QByteArray arguments =
        QByteArrayLiteral("time_base=1/48000:sample_rate=48000:sample_fmt=flt:channel_layout=stereo");
    if (const int status = avfilter_graph_create_filter(&filter->m_source, avfilter_get_by_name("abuffer"), "in",
                                                        arguments.constData(), nullptr, graph);
        status < 0) {
      return Failure(Libav::errorText(status));
    }
    if (const int status = avfilter_graph_create_filter(&filter->m_sink, avfilter_get_by_name("abuffersink"), "out",
                                                        nullptr, nullptr, graph);
        status < 0) {
      return Failure(Libav::errorText(status));
    }
    std::unique_ptr<AVFilterInOut, InOutFree> outputs(avfilter_inout_alloc());
    std::unique_ptr<AVFilterInOut, InOutFree> inputs(avfilter_inout_alloc());
    outputs->name = av_strdup("in");
    outputs->filter_ctx = filter->m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = filter->m_sink;
    const QByteArray chain = tempoChain(tempo) + QByteArrayLiteral(",aformat=sample_fmts=flt:channel_layouts=stereo");
    AVFilterInOut *in = inputs.release();
    AVFilterInOut *out = outputs.release();
    const int parsed = avfilter_graph_parse_ptr(graph, chain.constData(), &in, &out, nullptr);
    avfilter_inout_free(&in);
    avfilter_inout_free(&out);
    if (parsed < 0) {
      return Failure(Libav::errorText(parsed));
    }
    if (const int status = avfilter_graph_config(graph, nullptr); status < 0) {
      return Failure(Libav::errorText(status));
    }
    return std::unique_ptr<TempoEngine>(std::move(filter));
  }

  // Feeds interleaved stereo samples (none: the end) and appends what comes out.
  bool process(const float *samples, int frames, std::vector<float> &out) override {
    if (samples) {
      Libav::FramePtr frame(av_frame_alloc());
      frame->format = AV_SAMPLE_FMT_FLT;
      frame->sample_rate = kTempoSampleRate;
      av_channel_layout_default(&frame->ch_layout, 2);
      frame->nb_samples = frames;
      frame->pts = m_fed;
      m_fed += frames;
      if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
      std::copy_n(samples, std::size_t(frames) * 2, reinterpret_cast<float *>(frame->data[0]));
      if (av_buffersrc_add_frame(m_source, frame.get()) < 0) return false;
    } else if (av_buffersrc_add_frame(m_source, nullptr) < 0) {
      return false;
    }
    Libav::FramePtr result(av_frame_alloc());
    while (av_buffersink_get_frame(m_sink, result.get()) >= 0) {
      const auto *data = reinterpret_cast<const float *>(result->data[0]);
      out.insert(out.end(), data, data + std::size_t(result->nb_samples) * 2);
      av_frame_unref(result.get());
    }
    return true;
  }

private:
  Libav::FilterGraphPtr m_graph;
  AVFilterContext *m_source = nullptr;
  AVFilterContext *m_sink = nullptr;
  std::int64_t m_fed = 0;
};

}  // namespace

// Only our own loader calls it, as the C++ function TempoEngineEntry names:
// extern "C" is here for the unmangled name.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" __attribute__((visibility("default"))) Result<std::unique_ptr<TempoEngine>> glimmora_create_tempo_engine(
    double tempo) {
  return TempoFilter::make(tempo);
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
static_assert(std::is_same_v<decltype(&glimmora_create_tempo_engine), TempoEngineEntry>);
