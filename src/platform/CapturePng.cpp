#include "CapturePng.h"


#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QIODevice>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace CapturePng {

void configure(QImageWriter &writer) {
  writer.setFormat("png");
  writer.setCompression(kWriterCompression);
}

namespace {

// Below this many bytes of rows one thread does all: starting others costs more.
constexpr qsizetype kCapturePngBandBytes = 256 * 1024;
// Bands per thread, so that a thread the machine holds back is not waited for long.
constexpr int kCapturePngBandsPerThread = 2;
constexpr int kCapturePngMaxThreads = 8;
// deflate's window: each band is primed with this much of the data before it.
constexpr qsizetype kCapturePngWindow = 32 * 1024;
// Each band is compressed one of two ways, chosen on a sample of its rows:
// runs only (Z_RLE), which on photo-like pictures is four times faster than
// searching for repeats and a fifth smaller, and on flat panels no larger; or
// repeats searched (Z_FILTERED), which text and patterns need.
constexpr qsizetype kCapturePngSampleBytes = 64 * 1024;
constexpr int kCapturePngSampleSlices = 8;
constexpr int kCapturePngMemLevel = 8;
constexpr int kCapturePngRawWindowBits = -15;

enum CapturePngFilter : uchar { filterNone = 0, filterSub = 1, filterUp = 2, filterAverage = 3, filterPaeth = 4 };

// Rows of the picture as PNG lays them out: R, G, B (and A) bytes.
void capturePngPackRow(const QImage &image, int y, int channels, uchar *out) {
  const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
  const int width = image.width();
  if (channels == 3) {
    for (int x = 0; x < width; ++x, out += 3) {
      const QRgb pixel = pixels[x];
      out[0] = uchar(qRed(pixel));
      out[1] = uchar(qGreen(pixel));
      out[2] = uchar(qBlue(pixel));
    }
    return;
  }
  for (int x = 0; x < width; ++x, out += 4) {
    const QRgb pixel = pixels[x];
    out[0] = uchar(qRed(pixel));
    out[1] = uchar(qGreen(pixel));
    out[2] = uchar(qBlue(pixel));
    out[3] = uchar(qAlpha(pixel));
  }
}

// libpng's measure of a filtered row: its bytes read as signed, summed by size.
quint32 capturePngRowCost(const uchar *__restrict bytes, qsizetype length) {
  quint32 sum = 0;
  for (qsizetype i = 0; i < length; ++i) sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
  return sum;
}

// The four filters over a row, written for the vectoriser: no branch on the
// position inside the loops (the first pixel, which has nothing to its left,
// goes first).
void capturePngSub(const uchar *__restrict row, qsizetype length, int bpp, uchar *__restrict out) {
  for (qsizetype i = 0; i < bpp; ++i) out[i] = row[i];
  for (qsizetype i = bpp; i < length; ++i) out[i] = uchar(row[i] - row[i - bpp]);
}

void capturePngUp(const uchar *__restrict row, const uchar *__restrict above, qsizetype length, uchar *__restrict out) {
  for (qsizetype i = 0; i < length; ++i) out[i] = uchar(row[i] - above[i]);
}

void capturePngAverage(const uchar *__restrict row, const uchar *__restrict above, qsizetype length, int bpp,
                       uchar *__restrict out) {
  for (qsizetype i = 0; i < bpp; ++i) out[i] = uchar(row[i] - above[i] / 2);
  for (qsizetype i = bpp; i < length; ++i) out[i] = uchar(row[i] - (row[i - bpp] + above[i]) / 2);
}

void capturePngPaeth(const uchar *__restrict row, const uchar *__restrict above, qsizetype length, int bpp,
                     uchar *__restrict out) {
  // With nothing to the left the estimate is the byte above.
  for (qsizetype i = 0; i < bpp; ++i) out[i] = uchar(row[i] - above[i]);
  for (qsizetype i = bpp; i < length; ++i) {
    const int left = row[i - bpp];
    const int up = above[i];
    const int upperLeft = above[i - bpp];
    const int toLeft = std::abs(up - upperLeft);
    const int toUp = std::abs(left - upperLeft);
    const int toUpperLeft = std::abs(left + up - 2 * upperLeft);
    const int estimate = toLeft <= toUp && toLeft <= toUpperLeft ? left : (toUp <= toUpperLeft ? up : upperLeft);
    out[i] = uchar(row[i] - estimate);
  }
}

// Filters one row into out (the filter's byte, then the row) with the filter
// libpng would choose: the first of the five with the smallest cost.
void capturePngFilterRow(const uchar *row, const uchar *above, qsizetype length, int bpp, uchar *out,
                         std::vector<uchar> &scratch) {
  if (length <= 0) return;
  const size_t bytes = size_t(length);
  scratch.resize(bytes);
  uchar *candidate = scratch.data();
  std::memcpy(out + 1, row, bytes);
  out[0] = filterNone;
  quint32 best = capturePngRowCost(out + 1, length);
  auto weigh = [&](CapturePngFilter filter) {
    const quint32 cost = capturePngRowCost(candidate, length);
    if (cost >= best) return;
    best = cost;
    out[0] = filter;
    std::memcpy(out + 1, candidate, bytes);
  };
  capturePngSub(row, length, bpp, candidate);
  weigh(filterSub);
  capturePngUp(row, above, length, candidate);
  weigh(filterUp);
  capturePngAverage(row, above, length, bpp, candidate);
  weigh(filterAverage);
  capturePngPaeth(row, above, length, bpp, candidate);
  weigh(filterPaeth);
}

// Runs work(index, state) for index 0 .. count - 1 on up to `threads`
// threads, the caller's among them; each thread has a State of its own.
template <typename State, typename Work>
void capturePngForEach(int count, int threads, const Work &work) {
  std::atomic<int> next{0};
  auto run = [&] {
    State state;
    for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) work(index, state);
  };
  std::vector<std::thread> helpers;
  for (int i = 1; i < std::min(count, threads); ++i) helpers.emplace_back(run);
  run();
  for (std::thread &helper : helpers) helper.join();
}

// A deflate stream of one strategy, made once and reset for each use.
struct CapturePngStream {
  explicit CapturePngStream(int strategy) : strategy(strategy) {}
  CapturePngStream(const CapturePngStream &) = delete;
  CapturePngStream &operator=(const CapturePngStream &) = delete;
  ~CapturePngStream() {
    if (ready) deflateEnd(&stream);
  }

  // The stream, fresh; null when zlib cannot make one.
  z_stream *reset() {
    if (ready) return deflateReset(&stream) == Z_OK ? &stream : nullptr;
    ready = deflateInit2(&stream, kZlibLevel, Z_DEFLATED, kCapturePngRawWindowBits, kCapturePngMemLevel, strategy) ==
            Z_OK;
    return ready ? &stream : nullptr;
  }

  const int strategy;
  z_stream stream{};
  bool ready = false;
};

// A compressing thread's tools, made once and kept from band to band: fresh
// memory costs more than reusing warm.
struct CapturePngWorker {
  CapturePngStream runs{Z_RLE};
  CapturePngStream repeats{Z_FILTERED};
  std::vector<uchar> above, row, scratch, filtered, primer, sample, deflated;
};

// One band of rows as a part of the zlib stream.
struct CapturePngBand {
  // Room for the band's bytes, left uninitialised: pages never written cost
  // nothing, and zlib's bound is far above what a picture takes.
  std::unique_ptr<uchar[]> compressed;
  size_t capacity = 0;
  // How much of `compressed` holds the band's bytes.
  size_t used = 0;

  void reserve(size_t bytes) {
    if (capacity - used >= bytes) return;
    const size_t grown = std::max(capacity * 2, used + bytes);
    std::unique_ptr<uchar[]> larger(new uchar[grown]);
    if (used > 0) std::memcpy(larger.get(), compressed.get(), used);
    compressed = std::move(larger);
    capacity = grown;
  }
  uLong checksum = 0;
  qsizetype filteredBytes = 0;
  bool ok = false;
};

// Filters rows [first, end) of the picture into worker.filtered (replacing it).
void capturePngFilterRows(const QImage &image, int channels, int first, int end, CapturePngWorker &worker) {
  const qsizetype rowLength = qsizetype(image.width()) * channels;
  const qsizetype stride = rowLength + 1;
  worker.above.assign(size_t(rowLength), 0);
  worker.row.resize(size_t(rowLength));
  worker.filtered.resize(size_t(stride * (end - first)));
  if (first > 0) capturePngPackRow(image, first - 1, channels, worker.above.data());
  for (int y = first; y < end; ++y) {
    capturePngPackRow(image, y, channels, worker.row.data());
    capturePngFilterRow(worker.row.data(), worker.above.data(), rowLength, channels,
                        worker.filtered.data() + stride * (y - first), worker.scratch);
    worker.row.swap(worker.above);
  }
}

// Compresses what the stream holds and `flush` asks for onto the band's bytes.
bool capturePngDeflateInto(z_stream &stream, int flush, CapturePngBand &band) {
  for (;;) {
    band.reserve(size_t(deflateBound(&stream, stream.avail_in)) + 64);
    const size_t room = band.capacity - band.used;
    stream.next_out = band.compressed.get() + band.used;
    stream.avail_out = uInt(room);
    const int status = deflate(&stream, flush);
    band.used += room - stream.avail_out;
    if (status == Z_STREAM_ERROR) return false;
    if (flush == Z_FINISH ? status == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out > 0)) return true;
    if (status != Z_OK && status != Z_BUF_ERROR) return false;
  }
}

// How many bytes `stream` makes of `data` on its own, ended.
qsizetype capturePngDeflatedSize(CapturePngStream &stream, const uchar *data, qsizetype length,
                                 std::vector<uchar> &out) {
  z_stream *z = stream.reset();
  if (!z) return -1;
  out.resize(size_t(deflateBound(z, uLong(length))) + 64);
  z->next_in = const_cast<uchar *>(data);
  z->avail_in = uInt(length);
  z->next_out = out.data();
  z->avail_out = uInt(out.size());
  if (deflate(z, Z_FINISH) != Z_STREAM_END) return -1;
  return qsizetype(out.size() - z->avail_out);
}

// The way to compress a band: the one that makes the least of a sample of it
// (slices spread over its rows), runs only when they tie.
CapturePngStream &capturePngChosenStream(CapturePngWorker &worker) {
  const qsizetype total = qsizetype(worker.filtered.size());
  const qsizetype slice = std::min<qsizetype>(total, kCapturePngSampleBytes) / kCapturePngSampleSlices;
  worker.sample.clear();
  for (int i = 0; i < kCapturePngSampleSlices; ++i) {
    const auto from = worker.filtered.begin() + (total - slice) * i / std::max(1, kCapturePngSampleSlices - 1);
    worker.sample.insert(worker.sample.end(), from, from + slice);
  }
  const qsizetype length = qsizetype(worker.sample.size());
  const qsizetype runs = capturePngDeflatedSize(worker.runs, worker.sample.data(), length, worker.deflated);
  const qsizetype repeats = capturePngDeflatedSize(worker.repeats, worker.sample.data(), length, worker.deflated);
  return runs >= 0 && (repeats < 0 || runs <= repeats) ? worker.runs : worker.repeats;
}

// Filters and compresses rows [first, end): primed with the window of
// filtered rows before it, ending on a byte boundary for the next band or,
// for the last, ending the stream.
void capturePngCompressBand(const QImage &image, int channels, int first, int end, bool last, CapturePngWorker &worker,
                            CapturePngBand &band) {
  const qsizetype stride = qsizetype(image.width()) * channels + 1;
  worker.primer.clear();
  if (first > 0) {
    const int primerRows = int(std::min<qsizetype>(first, (kCapturePngWindow + stride - 1) / stride));
    capturePngFilterRows(image, channels, first - primerRows, first, worker);
    const qsizetype primer = std::min<qsizetype>(qsizetype(worker.filtered.size()), kCapturePngWindow);
    worker.primer.assign(worker.filtered.end() - primer, worker.filtered.end());
  }
  capturePngFilterRows(image, channels, first, end, worker);
  z_stream *stream = capturePngChosenStream(worker).reset();
  if (!stream) return;
  if (!worker.primer.empty() &&
      deflateSetDictionary(stream, worker.primer.data(), uInt(worker.primer.size())) != Z_OK)
    return;
  // The stream's checksum follows the last band.
  band.reserve(size_t(deflateBound(nullptr, uLong(worker.filtered.size()))) + 64 + 4);
  band.checksum = adler32(adler32(0, nullptr, 0), worker.filtered.data(), uInt(worker.filtered.size()));
  band.filteredBytes = qsizetype(worker.filtered.size());
  stream->next_in = worker.filtered.data();
  stream->avail_in = uInt(worker.filtered.size());
  if (!capturePngDeflateInto(*stream, last ? Z_FINISH : Z_SYNC_FLUSH, band)) return;
  band.ok = true;
}

bool capturePngWriteChunk(QIODevice &device, const char *type, const uchar *data, qsizetype length) {
  uchar header[8];
  qToBigEndian(quint32(length), header);
  std::copy(type, type + 4, header + 4);
  uLong crc = crc32(0, header + 4, 4);
  if (length > 0) crc = crc32(crc, data, uInt(length));
  uchar trailer[4];
  qToBigEndian(quint32(crc), trailer);
  return device.write(reinterpret_cast<const char *>(header), 8) == 8 &&
         (length == 0 || device.write(reinterpret_cast<const char *>(data), length) == length) &&
         device.write(reinterpret_cast<const char *>(trailer), 4) == 4;
}

int capturePngThreadCount() { return std::clamp(QThread::idealThreadCount(), 1, kCapturePngMaxThreads); }

}  // namespace

bool encodesDirectly(const QImage &image) {
  const QImage::Format format = image.format();
  const bool eightBitRgb = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                           format == QImage::Format_ARGB32_Premultiplied;
  return eightBitRgb && !image.isNull() && image.textKeys().isEmpty() && !image.colorSpace().isValid() &&
         image.offset().isNull();
}

namespace {

// encode() into a device; an empty message when it worked.
QString capturePngEncodeInto(QIODevice &device, const QImage &source) {
  // Qt's writer stores premultiplied pictures as straight alpha too.
  const QImage image =
      source.format() == QImage::Format_ARGB32_Premultiplied ? source.convertToFormat(QImage::Format_ARGB32) : source;
  const int channels = image.hasAlphaChannel() ? 4 : 3;
  const int width = image.width();
  const int height = image.height();
  const qsizetype rowLength = qsizetype(width) * channels;
  const qsizetype stride = rowLength + 1;
  const qsizetype total = stride * height;

  const int threads = total < kCapturePngBandBytes ? 1 : capturePngThreadCount();
  const int bands = int(std::clamp<qsizetype>(std::min<qsizetype>(total / kCapturePngBandBytes, threads * kCapturePngBandsPerThread),
                                              1, height));
  auto bandStart = [&](int band) { return int(qint64(height) * band / bands); };

  // One zlib stream: the header for this level, the bands, the checksum of all.
  static_assert(kZlibLevel >= 2 && kZlibLevel <= 5, "the header's level field says 2 to 5");
  std::vector<CapturePngBand> parts(static_cast<size_t>(bands));
  parts.front().reserve(2);
  parts.front().compressed[0] = 0x78;
  parts.front().compressed[1] = 0x5e;
  parts.front().used = 2;
  capturePngForEach<CapturePngWorker>(bands, threads, [&](int band, CapturePngWorker &worker) {
    capturePngCompressBand(image, channels, bandStart(band), bandStart(band + 1), band == bands - 1, worker,
                           parts[size_t(band)]);
  });
  for (const CapturePngBand &part : parts)
    if (!part.ok) return QStringLiteral("the picture could not be compressed");

  uLong checksum = adler32(0, nullptr, 0);
  for (const CapturePngBand &part : parts) checksum = adler32_combine(checksum, part.checksum, z_off_t(part.filteredBytes));
  uchar streamTrailer[4];
  qToBigEndian(quint32(checksum), streamTrailer);
  CapturePngBand &lastBand = parts.back();
  lastBand.reserve(4);
  std::memcpy(lastBand.compressed.get() + lastBand.used, streamTrailer, 4);
  lastBand.used += 4;

  uchar header[13];
  qToBigEndian(quint32(width), header);
  qToBigEndian(quint32(height), header + 4);
  header[8] = 8;
  header[9] = channels == 4 ? 6 : 2;
  header[10] = header[11] = header[12] = 0;
  bool ok = device.write("\x89PNG\r\n\x1a\n", 8) == 8 && capturePngWriteChunk(device, "IHDR", header, sizeof header);
  if (ok && (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)) {
    uchar resolution[9];
    qToBigEndian(quint32(std::max(image.dotsPerMeterX(), 0)), resolution);
    qToBigEndian(quint32(std::max(image.dotsPerMeterY(), 0)), resolution + 4);
    resolution[8] = 1;  // per metre
    ok = capturePngWriteChunk(device, "pHYs", resolution, sizeof resolution);
  }
  // One data chunk per band, straight from where it was compressed.
  for (const CapturePngBand &part : parts)
    ok = ok && capturePngWriteChunk(device, "IDAT", part.compressed.get(), qsizetype(part.used));
  ok = ok && capturePngWriteChunk(device, "IEND", nullptr, 0);
  if (!ok) return device.errorString().isEmpty() ? QStringLiteral("the file could not be written") : device.errorString();
  return {};
}

}  // namespace

QByteArray encode(const QImage &image) {
  if (!encodesDirectly(image)) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!capturePngEncodeInto(buffer, image).isEmpty()) return {};
  return bytes;
}

Result<void> write(QIODevice &device, const QImage &image) {
  if (encodesDirectly(image)) {
    const QString failure = capturePngEncodeInto(device, image);
    if (!failure.isEmpty()) return Result<void>::failure(failure);
    return Result<void>::success();
  }
  QImageWriter writer(&device, "png");
  configure(writer);
  if (!writer.write(image)) return Result<void>::failure(writer.errorString());
  return Result<void>::success();
}

}  // namespace CapturePng
