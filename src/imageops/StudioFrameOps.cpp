// The OpenCV work of the Studio's frame compositor, loaded as a module (StudioFrameOpsModule.h).
#include "studio/render/StudioFrameOpsModule.h"

#include "imageops/ImageBlur.h"
#include "imageops/ImageMat.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A rounded rectangle in canvas pixels, with its radius as the clip uses it.
struct CardShape {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double radius = 0;

  explicit CardShape(const StudioScreenSample &sample) {
    const QRectF card = sample.cardRect.normalized();
    left = card.left();
    top = card.top();
    right = card.right();
    bottom = card.bottom();
    const double k = std::min(std::min(card.width(), card.height()) * 0.5, sample.cornerRadius);
    radius = k > 0.5 ? k : 0;
  }

  [[nodiscard]] bool contains(double x, double y) const {
    if (x < left || x > right || y < top || y > bottom) return false;
    if (radius <= 0) return true;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    const double dx = x - cx;
    const double dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
  }

  // 0 ... 255: the share of the pixel (x, y) inside, from 4 × 4 samples.
  [[nodiscard]] int coverage(int x, int y) const {
    int inside = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        if (contains(x + (i + 0.5) / 4, y + (j + 0.5) / 4)) ++inside;
    return (inside * 255 + 8) / 16;
  }

  // The pixels [from, to) of row y that lie wholly inside; empty when none does.
  [[nodiscard]] std::pair<int, int> innerSpan(int y) const {
    if (y < top || y + 1 > bottom) return {0, 0};
    double reach = 0;
    if (radius > 0) {
      double dy = 0;
      if (y < top + radius) dy = top + radius - y;
      if (y + 1 > bottom - radius) dy = std::max(dy, y + 1 - (bottom - radius));
      if (dy > radius) return {0, 0};
      reach = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
    }
    const int from = int(std::ceil(left + reach));
    const int to = int(std::floor(right - reach));
    return from < to ? std::pair{from, to} : std::pair{0, 0};
  }

  // Whole pixels touched by the shape, inside `bounds`.
  [[nodiscard]] cv::Rect pixelBounds(const cv::Rect &bounds) const {
    const int x0 = int(std::floor(left));
    const int y0 = int(std::floor(top));
    const int x1 = int(std::ceil(right));
    const int y1 = int(std::ceil(bottom));
    return cv::Rect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)) & bounds;
  }
};

// The source as the warp reads it: shrunk by a whole factor (by area) when
// the picture is drawn at less than half its size, so the linear warp does
// not alias.
struct WarpSource {
  cv::Mat pixels;
  double scaleX = 1;  // source pixels per canvas pixel
  double scaleY = 1;
};

WarpSource warpSource(const cv::Mat &source, const QRectF &drawRect, std::vector<std::pair<int, cv::Mat>> &shrunk) {
  WarpSource result;
  result.pixels = source;
  const double sx = source.cols / std::max(1e-9, drawRect.width());
  const double sy = source.rows / std::max(1e-9, drawRect.height());
  const int factor = int(std::floor(std::min(sx, sy)));
  if (factor >= 2) {
    auto found = std::find_if(shrunk.begin(), shrunk.end(), [factor](const auto &entry) { return entry.first == factor; });
    if (found == shrunk.end()) {
      cv::Mat smaller;
      cv::resize(source, smaller, cv::Size(std::max(1, source.cols / factor), std::max(1, source.rows / factor)), 0, 0,
                 cv::INTER_AREA);
      shrunk.emplace_back(factor, smaller);
      found = shrunk.end() - 1;
    }
    result.pixels = found->second;
  }
  result.scaleX = result.pixels.cols / std::max(1e-9, drawRect.width());
  result.scaleY = result.pixels.rows / std::max(1e-9, drawRect.height());
  return result;
}

// Warps `source` drawn into `drawRect` onto `target`, whose top-left pixel is
// canvas pixel `origin`; pixel centres map to pixel centres. Only the pixels
// whose centre lies inside `drawRect` are written (the picture's edge pixels
// extended to its border), the others keep what they hold.
void warpInto(const WarpSource &source, const QRectF &drawRect, cv::Point origin, cv::Mat &target) {
  const int x0 = std::max(0, int(std::ceil(drawRect.left() - 0.5 - origin.x)));
  const int y0 = std::max(0, int(std::ceil(drawRect.top() - 0.5 - origin.y)));
  const int x1 = std::min(target.cols, int(std::ceil(drawRect.right() - 0.5 - origin.x)));
  const int y1 = std::min(target.rows, int(std::ceil(drawRect.bottom() - 0.5 - origin.y)));
  if (x1 <= x0 || y1 <= y0) return;
  cv::Mat covered = target(cv::Rect(x0, y0, x1 - x0, y1 - y0));
  const double ax = source.scaleX;
  const double ay = source.scaleY;
  const double bx = ax * (0.5 + origin.x + x0 - drawRect.x()) - 0.5;
  const double by = ay * (0.5 + origin.y + y0 - drawRect.y()) - 0.5;
  const cv::Mat map = (cv::Mat_<double>(2, 3) << ax, 0, bx, 0, ay, by);
  cv::warpAffine(source.pixels, covered, map, covered.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                 cv::BORDER_REPLICATE);
}

inline uint8_t blendChannel(int over, int under, int coverage) {
  return uint8_t((over * coverage + under * (255 - coverage) + 127) / 255);
}

// Pixels of `roi` (canvas coordinates) outside the card's inner spans,
// remembered before they are overwritten and blended back by coverage after.
class CardEdge {
public:
  CardEdge(const CardShape &card, const cv::Rect &roi) : m_card(card), m_roi(roi) {}

  void save(const cv::Mat &canvas) {
    m_saved.clear();
    for (int y = m_roi.y; y < m_roi.y + m_roi.height; ++y) {
      const auto *row = canvas.ptr<uint32_t>(y);
      forEdge(y, [&](int x) { m_saved.push_back(row[x]); });
    }
  }

  void blend(cv::Mat &canvas) const {
    std::size_t index = 0;
    for (int y = m_roi.y; y < m_roi.y + m_roi.height; ++y) {
      auto *row = canvas.ptr<uint8_t>(y);
      forEdge(y, [&](int x) {
        const uint32_t under = m_saved[index++];
        const int coverage = m_card.coverage(x, y);
        uint8_t *pixel = row + 4 * x;
        for (int channel = 0; channel < 4; ++channel)
          pixel[channel] = blendChannel(pixel[channel], int((under >> (8 * channel)) & 0xff), coverage);
      });
    }
  }

private:
  template <typename Visit>
  void forEdge(int y, Visit visit) const {
    auto [from, to] = m_card.innerSpan(y);
    const int left = m_roi.x;
    const int right = m_roi.x + m_roi.width;
    from = std::clamp(from, left, right);
    to = std::clamp(to, from, right);
    if (from == to) from = to = right;
    for (int x = left; x < from; ++x) visit(x);
    for (int x = to; x < right; ++x) visit(x);
  }

  CardShape m_card;
  cv::Rect m_roi;
  std::vector<uint32_t> m_saved;
};

// Every sample clipped to the same card, fully opaque: the common case.
void drawSettledScreen(cv::Mat &canvas, const cv::Mat &source, const StudioScreenSample *samples, int count) {
  const CardShape card(samples[0]);
  const cv::Rect roi = card.pixelBounds(cv::Rect(0, 0, canvas.cols, canvas.rows));
  if (roi.empty()) return;
  CardEdge edge(card, roi);
  edge.save(canvas);
  cv::Mat region = canvas(roi);
  std::vector<std::pair<int, cv::Mat>> shrunk;
  if (count == 1) {
    warpInto(warpSource(source, samples[0].drawRect, shrunk), samples[0].drawRect, roi.tl(), region);
  } else {
    // Each sample over what lies below, summed in 16 bits and divided once.
    const cv::Mat below = region.clone();
    cv::Mat sum(region.size(), CV_16UC4, cv::Scalar::all(0));
    cv::Mat pass;
    for (int k = 0; k < count; ++k) {
      below.copyTo(pass);
      warpInto(warpSource(source, samples[k].drawRect, shrunk), samples[k].drawRect, roi.tl(), pass);
      cv::add(sum, pass, sum, cv::noArray(), CV_16UC4);
    }
    sum.convertTo(region, CV_8UC4, 1.0 / count);
  }
  edge.blend(canvas);
}

// Samples clipped to cards of their own (a changing layout), or drawn at an
// opacity: a premultiplied layer, the mean of the masked samples, laid over.
void drawMorphingScreen(cv::Mat &canvas, const cv::Mat &source, const StudioScreenSample *samples, int count,
                        double opacity) {
  const cv::Rect bounds(0, 0, canvas.cols, canvas.rows);
  cv::Rect roi;
  for (int k = 0; k < count; ++k) roi |= CardShape(samples[k]).pixelBounds(bounds);
  roi &= bounds;
  if (roi.empty()) return;
  cv::Mat sum(roi.size(), CV_16UC4, cv::Scalar::all(0));
  cv::Mat pass(roi.size(), CV_8UC4);
  std::vector<std::pair<int, cv::Mat>> shrunk;
  for (int k = 0; k < count; ++k) {
    const CardShape card(samples[k]);
    const cv::Rect cardPixels = card.pixelBounds(roi);
    if (cardPixels.empty()) continue;
    pass.setTo(cv::Scalar::all(0));
    warpInto(warpSource(source, samples[k].drawRect, shrunk), samples[k].drawRect, roi.tl(), pass);
    cv::parallel_for_(cv::Range(cardPixels.y, cardPixels.y + cardPixels.height), [&](const cv::Range &rows) {
      for (int y = rows.start; y < rows.end; ++y) {
        const auto *in = pass.ptr<uint8_t>(y - roi.y);
        auto *out = sum.ptr<uint16_t>(y - roi.y);
        const auto [from, to] = card.innerSpan(y);
        for (int x = cardPixels.x; x < cardPixels.x + cardPixels.width; ++x) {
          const int coverage = (x >= from && x < to) ? 255 : card.coverage(x, y);
          if (coverage == 0) continue;
          const int i = 4 * (x - roi.x);
          for (int channel = 0; channel < 4; ++channel)
            out[i + channel] = uint16_t(out[i + channel] + (in[i + channel] * coverage + 127) / 255);
        }
      }
    });
  }
  const int weight = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
  cv::parallel_for_(cv::Range(0, roi.height), [&](const cv::Range &rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      const auto *layer = sum.ptr<uint16_t>(y);
      auto *out = canvas.ptr<uint8_t>(roi.y + y) + 4 * roi.x;
      for (int x = 0; x < roi.width; ++x) {
        int over[4];
        for (int channel = 0; channel < 4; ++channel)
          over[channel] = ((layer[4 * x + channel] + count / 2) / count * weight + 128) >> 8;
        const int keep = 255 - over[3];
        for (int channel = 0; channel < 4; ++channel)
          out[4 * x + channel] = uint8_t(std::min(255, over[channel] + (out[4 * x + channel] * keep + 127) / 255));
      }
    }
  });
}

void drawScreen(QImage &destination, const QImage &source, const StudioScreenSample *samples, int count,
                double opacity) {
  if (count <= 0 || destination.isNull() || source.isNull() || !(opacity > 0)) return;
  cv::Mat canvas = ImageMat::view(destination);
  const cv::Mat picture = ImageMat::readView(source);
  const bool oneCard = std::all_of(samples, samples + count, [&](const StudioScreenSample &sample) {
    return sample.cardRect == samples[0].cardRect && sample.cornerRadius == samples[0].cornerRadius;
  });
  if (oneCard && opacity >= 0.999)
    drawSettledScreen(canvas, picture, samples, count);
  else
    drawMorphingScreen(canvas, picture, samples, count, opacity);
}

QImage resampled(const QImage &source, const QRectF &fillRect, const QRect &target) {
  QImage out(target.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  out.fill(Qt::transparent);
  if (source.isNull() || fillRect.isEmpty()) return out;
  cv::Mat pixels = ImageMat::view(out);
  std::vector<std::pair<int, cv::Mat>> shrunk;
  warpInto(warpSource(ImageMat::readView(source), fillRect, shrunk), fillRect, cv::Point(target.x(), target.y()),
           pixels);
  return out;
}

void blurAlpha(QImage &alpha, double sigma) {
  if (alpha.isNull() || alpha.format() != QImage::Format_Alpha8 || !(sigma > 0.05)) return;
  cv::Mat mask(alpha.height(), alpha.width(), CV_8UC1, alpha.bits(), size_t(alpha.bytesPerLine()));
  // Large radii blur a smaller copy: the same to the eye, at a fraction of the cost.
  constexpr double kDirectSigma = 12;
  ImageBlur::gaussian(mask, mask, sigma, cv::BORDER_CONSTANT, kDirectSigma, kDirectSigma);
}

QImage touchUp(const QImage &camera, double faceLight, double skinSmoothing) {
  if (camera.isNull()) return camera;
  QImage out = camera.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  out.detach();
  cv::Mat pixels = ImageMat::view(out);
  const double smoothing = std::clamp(skinSmoothing, 0.0, 1.0);
  if (smoothing > 0.005) {
    // An edge-keeping blur on a half-size copy, mixed back by the strength.
    cv::Mat colour;
    cv::cvtColor(pixels, colour, cv::COLOR_BGRA2BGR);
    cv::Mat half;
    cv::resize(colour, half, cv::Size(std::max(1, colour.cols / 2), std::max(1, colour.rows / 2)), 0, 0,
               cv::INTER_AREA);
    cv::Mat smoothed;
    cv::bilateralFilter(half, smoothed, 7, 12 + 30 * smoothing, 3 + 4 * smoothing);
    cv::resize(smoothed, half, colour.size(), 0, 0, cv::INTER_LINEAR);
    cv::addWeighted(half, 0.85 * smoothing, colour, 1 - 0.85 * smoothing, 0, colour);
    cv::cvtColor(colour, pixels, cv::COLOR_BGR2BGRA);
  }
  const double light = std::clamp(faceLight, 0.0, 1.0);
  if (light > 0.005) {
    // A gamma below 1 brightens the mid-tones and leaves black and white in place.
    const double gamma = 1.0 / (1.0 + 0.45 * light);
    cv::Mat table(1, 256, CV_8UC1);
    for (int value = 0; value < 256; ++value)
      table.at<uint8_t>(value) = cv::saturate_cast<uint8_t>(std::pow(value / 255.0, gamma) * 255.0);
    std::vector<cv::Mat> channels;
    cv::split(pixels, channels);
    for (int channel = 0; channel < 3; ++channel) cv::LUT(channels[std::size_t(channel)], table, channels[std::size_t(channel)]);
    cv::merge(channels, pixels);
  }
  return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_studio_frame_ops() {
  static const StudioFrameOps table{sizeof(StudioFrameOps), &drawScreen, &resampled, &blurAlpha, &touchUp};
  return &table;
}
