#include "platform/camera/V4L2CameraSource.h"

#include "platform/CameraSourceModule.h"

#include "platform/MonotonicClock.h"

#include <QCoreApplication>
#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <type_traits>
#include <mutex>
#include <thread>

namespace {

QString cameraTr(const char *text) { return QCoreApplication::translate("V4L2CameraSource", text); }

QString cameraErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}

}  // namespace

struct V4L2CameraSource::Private {
  QString devicePath;
  AVFormatContext *format = nullptr;
  AVCodecContext *decoder = nullptr;
  SwsContext *sws = nullptr;
  int streamIndex = -1;
  std::thread thread;
  std::atomic<bool> stopping{false};

  ~Private() { release(); }

  void release() {
    sws_freeContext(sws);
    sws = nullptr;
    avcodec_free_context(&decoder);
    if (format) avformat_close_input(&format);
  }

  Result<QSize> open() {
    static std::once_flag registered;
    std::call_once(registered, [] { avdevice_register_all(); });
    const AVInputFormat *input = av_find_input_format("video4linux2");
    if (!input) return Failure(cameraTr("Cameras cannot be read on this system."));
    const QByteArray path = QFile::encodeName(devicePath);
    int opened = AVERROR(EINVAL);
    for (const bool preferred : {true, false}) {
      AVDictionary *options = nullptr;
      if (preferred) {
        av_dict_set(&options, "video_size", "1280x720", 0);
        av_dict_set(&options, "framerate", "30", 0);
      }
      opened = avformat_open_input(&format, path.constData(), input, &options);
      av_dict_free(&options);
      if (opened >= 0) break;
    }
    if (opened < 0) return Failure(cameraTr("The camera could not be opened: ") + cameraErrorText(opened));
    if (const int found = avformat_find_stream_info(format, nullptr); found < 0)
      return Failure(cameraTr("The camera could not be read: ") + cameraErrorText(found));
    const AVCodec *codec = nullptr;
    streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) return Failure(cameraTr("The camera sends no picture this system can read."));
    decoder = avcodec_alloc_context3(codec);
    if (!decoder) return Failure(cameraErrorText(AVERROR(ENOMEM)));
    avcodec_parameters_to_context(decoder, format->streams[streamIndex]->codecpar);
    if (const int codecOpened = avcodec_open2(decoder, codec, nullptr); codecOpened < 0)
      return Failure(cameraTr("The camera's picture cannot be decoded: ") + cameraErrorText(codecOpened));
    if (decoder->width <= 0 || decoder->height <= 0) return Failure(cameraTr("The camera reports no picture size."));
    return QSize(decoder->width & ~1, decoder->height & ~1);
  }

  void run(const FrameHandler &onFrame, QSize size) {
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    while (!stopping.load() && packet && frame) {
      const int read = av_read_frame(format, packet);
      if (read == AVERROR(EAGAIN)) continue;
      if (read < 0) break;
      const double arrived = MonotonicClock::now();
      if (packet->stream_index == streamIndex && avcodec_send_packet(decoder, packet) >= 0) {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
          sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), size.width(),
                                     size.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
          if (!sws) continue;
          // swscale writes whole vectors past a row's end: rows of 16 pixels and a spare row give it room.
          QImage padded((size.width() + 15) / 16 * 16, size.height() + 1, QImage::Format_RGB32);
          uint8_t *planes[] = {padded.bits()};
          const int strides[] = {int(padded.bytesPerLine())};
          sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
          const QImage image(padded.constBits(), size.width(), size.height(), padded.bytesPerLine(), QImage::Format_RGB32);
          onFrame(image.mirrored(true, false), arrived);
        }
      }
      av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
};

V4L2CameraSource::V4L2CameraSource(QString devicePath) : d(std::make_unique<Private>()) {
  d->devicePath = std::move(devicePath);
}

V4L2CameraSource::~V4L2CameraSource() { stop(); }

Result<QSize> V4L2CameraSource::start(FrameHandler onFrame) {
  stop();
  auto opened = d->open();
  if (!opened) {
    d->release();
    return opened;
  }
  d->stopping = false;
  d->thread = std::thread([this, onFrame = std::move(onFrame), size = opened.value()] { d->run(onFrame, size); });
  return opened;
}

void V4L2CameraSource::stop() {
  d->stopping = true;
  if (d->thread.joinable()) d->thread.join();
  d->release();
}

extern "C" __attribute__((visibility("default"))) CameraSource *glimmora_create_camera_source(const QString &devicePath) {
  return new V4L2CameraSource(devicePath);
}
static_assert(std::is_same_v<decltype(&glimmora_create_camera_source), CreateCameraSource>);
