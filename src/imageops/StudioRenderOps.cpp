// The OpenCV and dlib work of the camera renderers, loaded as a module (StudioRenderOpsModule.h).
#include "studio/render/StudioRenderOpsModule.h"

#include "imageops/ImageBlur.h"
#include "imageops/ImageMat.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using render::StudioDetectedFace;

QImage lanczos(const QImage &source, QSize size) {
  if (source.isNull() || size.isEmpty()) return {};
  const QImage input = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  cv::Mat from = ImageMat::readView(input, CV_8UC4);
  cv::Mat to(out.height(), out.width(), CV_8UC4, out.bits(), size_t(out.bytesPerLine()));
  // Lanczos alone aliases below half the size: an area shrink to about twice the target first.
  const int factor = int(std::floor(std::min(double(from.cols) / size.width(), double(from.rows) / size.height()) / 2));
  cv::Mat staged = from;
  if (factor >= 2)
    cv::resize(from, staged, cv::Size(std::max(1, from.cols / factor), std::max(1, from.rows / factor)), 0, 0,
               cv::INTER_AREA);
  cv::resize(staged, to, to.size(), 0, 0, cv::INTER_LANCZOS4);
  return out;
}

void blurGrey(QImage &grey, double sigma) {
  if (grey.isNull() || grey.depth() != 8 || !(sigma > 0.05)) return;
  cv::Mat mask(grey.height(), grey.width(), CV_8UC1, grey.bits(), size_t(grey.bytesPerLine()));
  ImageBlur::gaussian(mask, mask, sigma, cv::BORDER_CONSTANT);
}

// Rows the segmentation works on: enough for a head and shoulders, few enough to be quick.
constexpr int kWorkRows = 128;
constexpr int kBins = 16;

int binOf(const uchar *bgr) { return (bgr[0] >> 4) * kBins * kBins + (bgr[1] >> 4) * kBins + (bgr[2] >> 4); }

// Where a person is expected, 0 … 1, at the work size.
cv::Mat personPrior(cv::Size size, const std::vector<cv::Rect2d> &faces, const cv::Mat &previous) {
  cv::Mat prior(size, CV_32F, cv::Scalar(0));
  if (!faces.empty()) {
    for (const cv::Rect2d &face : faces) {
      const cv::Point centre(int(face.x + face.width / 2), int(face.y + face.height / 2));
      cv::ellipse(prior, centre, cv::Size(int(face.width * 0.75), int(face.height * 0.85)), 0, 0, 360, cv::Scalar(1),
                  cv::FILLED);
      // Neck, shoulders and body below the face.
      const double top = face.y + face.height * 1.1;
      std::array<cv::Point, 4> body{cv::Point(int(centre.x - face.width * 0.45), int(top)),
                                    cv::Point(int(centre.x + face.width * 0.45), int(top)),
                                    cv::Point(int(centre.x + face.width * 1.7), size.height),
                                    cv::Point(int(centre.x - face.width * 1.7), size.height)};
      cv::fillConvexPoly(prior, body.data(), 4, cv::Scalar(1));
    }
  } else if (!previous.empty()) {
    previous.convertTo(prior, CV_32F, 1.0 / 255);
  } else {
    const double w = size.width;
    const double h = size.height;
    cv::ellipse(prior, cv::Point(int(w / 2), int(h * 0.36)), cv::Size(int(h * 0.16), int(h * 0.21)), 0, 0, 360,
                cv::Scalar(1), cv::FILLED);
    std::array<cv::Point, 4> body{cv::Point(int(w / 2 - h * 0.12), int(h * 0.55)), cv::Point(int(w / 2 + h * 0.12), int(h * 0.55)),
                                  cv::Point(int(w / 2 + h * 0.45), int(h)), cv::Point(int(w / 2 - h * 0.45), int(h))};
    cv::fillConvexPoly(prior, body.data(), 4, cv::Scalar(1));
  }
  return prior;
}

QImage personMask(const QImage &frame, const QRectF *faces, int faceCount, const QImage &previous) {
  if (frame.isNull() || frame.depth() != 32) return {};
  const cv::Mat full = ImageMat::readView(frame, CV_8UC4);
  const double scale = std::min(1.0, double(kWorkRows) / frame.height());
  const cv::Size work(std::max(8, int(std::lround(frame.width() * scale))), std::max(8, int(std::lround(frame.height() * scale))));
  cv::Mat small;
  cv::resize(full, small, work, 0, 0, cv::INTER_AREA);
  cv::Mat bgr;
  cv::cvtColor(small, bgr, cv::COLOR_BGRA2BGR);
  cv::GaussianBlur(bgr, bgr, cv::Size(3, 3), 0);

  std::vector<cv::Rect2d> seeds;
  for (int i = 0; i < faceCount; ++i)
    seeds.emplace_back(faces[i].x() * scale, faces[i].y() * scale, faces[i].width() * scale, faces[i].height() * scale);
  cv::Mat previousSmall;
  if (!previous.isNull() && previous.size() == frame.size())
    cv::resize(ImageMat::readView(previous, CV_8UC1), previousSmall, work, 0, 0, cv::INTER_AREA);
  const cv::Mat prior = personPrior(work, seeds, previousSmall);

  // Colour models from where the prior is sure: inside it the person, far outside it the room.
  cv::Mat sureOutside;
  cv::Mat priorByte;
  prior.convertTo(priorByte, CV_8U, 255);
  cv::dilate(priorByte, sureOutside, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9)));
  cv::Mat sureInside;
  cv::erode(priorByte, sureInside, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)));
  std::vector<float> person(kBins * kBins * kBins, 1.0f);
  std::vector<float> room(kBins * kBins * kBins, 1.0f);
  double personTotal = person.size();
  double roomTotal = room.size();
  for (int y = 0; y < work.height; ++y) {
    const uchar *pixel = bgr.ptr<uchar>(y);
    const uchar *inside = sureInside.ptr<uchar>(y);
    const uchar *outside = sureOutside.ptr<uchar>(y);
    for (int x = 0; x < work.width; ++x) {
      if (inside[x] > 200) {
        person[std::size_t(binOf(pixel + 3 * x))] += 1;
        personTotal += 1;
      } else if (outside[x] < 30) {
        room[std::size_t(binOf(pixel + 3 * x))] += 1;
        roomTotal += 1;
      }
    }
  }
  // The posterior of "person": the colour likelihoods weighed by a softened prior.
  cv::Mat softPrior;
  cv::GaussianBlur(prior, softPrior, cv::Size(), work.height * 0.08);
  cv::Mat posterior(work, CV_8U);
  for (int y = 0; y < work.height; ++y) {
    const uchar *pixel = bgr.ptr<uchar>(y);
    const float *p = softPrior.ptr<float>(y);
    uchar *out = posterior.ptr<uchar>(y);
    for (int x = 0; x < work.width; ++x) {
      const std::size_t bin = std::size_t(binOf(pixel + 3 * x));
      const double likePerson = person[bin] / personTotal;
      const double likeRoom = room[bin] / roomTotal;
      const double q = std::clamp(double(p[x]), 0.15, 0.85);
      const double value = likePerson * q / (likePerson * q + likeRoom * (1 - q));
      out[x] = uchar(std::lround(value * 255));
    }
  }
  cv::Mat binary;
  cv::threshold(posterior, binary, 127, 255, cv::THRESH_BINARY);
  const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
  cv::morphologyEx(binary, binary, cv::MORPH_OPEN, round);
  cv::morphologyEx(binary, binary, cv::MORPH_CLOSE, round, cv::Point(-1, -1), 2);
  // Only the parts joined to where the person surely is stay.
  cv::Mat labels;
  const int count = cv::connectedComponents(binary, labels, 8, CV_32S);
  std::vector<char> keep(std::size_t(std::max(count, 1)), 0);
  for (int y = 0; y < work.height; ++y) {
    const int *label = labels.ptr<int>(y);
    const uchar *inside = sureInside.ptr<uchar>(y);
    for (int x = 0; x < work.width; ++x)
      if (label[x] > 0 && inside[x] > 200) keep[std::size_t(label[x])] = 1;
  }
  for (int y = 0; y < work.height; ++y) {
    const int *label = labels.ptr<int>(y);
    uchar *out = binary.ptr<uchar>(y);
    for (int x = 0; x < work.width; ++x) out[x] = keep[std::size_t(label[x])] ? 255 : 0;
  }
  // The soft edge is centred on the person's outline rather than outside it.
  cv::erode(binary, binary, round);
  cv::GaussianBlur(binary, binary, cv::Size(3, 3), 0.8);
  QImage mask(frame.size(), QImage::Format_Grayscale8);
  if (mask.isNull()) return mask;
  cv::Mat out(mask.height(), mask.width(), CV_8UC1, mask.bits(), size_t(mask.bytesPerLine()));
  cv::resize(binary, out, out.size(), 0, 0, cv::INTER_LINEAR);
  return mask;
}

// The shape model is about 70 MB and takes most of a second to read, and up to
// six users (framing, touch-up, cut-out mattes, export) want it at once: they
// share one read copy, read by the first and let go with the last. Predicting
// shapes only reads the model, so any thread may use it; the HOG scan keeps
// its state in the detector, so each user scans with its own copy.
struct FaceModel {
  dlib::frontal_face_detector faces = dlib::get_frontal_face_detector();
  dlib::shape_predictor shapes;
};

std::shared_ptr<const FaceModel> sharedFaceModel(const char *shapeModelPath) {
  static std::mutex mutex;
  static std::weak_ptr<const FaceModel> held;
  static std::string heldPath;
  // Held while reading, so that a second user waits for this read instead of starting its own.
  const std::lock_guard lock(mutex);
  if (std::shared_ptr<const FaceModel> model = held.lock(); model && heldPath == shapeModelPath) return model;
  auto model = std::make_shared<FaceModel>();
  dlib::deserialize(shapeModelPath) >> model->shapes;
  held = model;
  heldPath = shapeModelPath;
  return model;
}

struct FaceDetector {
  explicit FaceDetector(std::shared_ptr<const FaceModel> shared) : model(std::move(shared)), faces(model->faces) {}
  std::shared_ptr<const FaceModel> model;
  dlib::frontal_face_detector faces;
};

void *createFaceDetector(const char *shapeModelPath) {
  try {
    return new FaceDetector(sharedFaceModel(shapeModelPath));
  } catch (const std::exception &) {
    return nullptr;
  }
}

void destroyFaceDetector(void *detector) { delete static_cast<FaceDetector *>(detector); }

int detectFaces(void *detector, const QImage &grey, StudioDetectedFace *faces, int capacity) {
  if (!detector || grey.isNull() || grey.format() != QImage::Format_Grayscale8 || capacity <= 0) return 0;
  auto *found = static_cast<FaceDetector *>(detector);
  try {
    const cv::Mat pixels = ImageMat::readView(grey, CV_8UC1);
    const dlib::cv_image<unsigned char> image(pixels);
    const std::vector<dlib::rectangle> boxes = found->faces(image);
    int count = 0;
    for (const dlib::rectangle &box : boxes) {
      if (count >= capacity) break;
      StudioDetectedFace &face = faces[count++];
      face.box = QRectF(box.left(), box.top(), box.width(), box.height());
      const dlib::full_object_detection shape = found->model->shapes(image, box);
      face.pointCount = int(std::min<unsigned long>(shape.num_parts(), 68));
      for (int i = 0; i < face.pointCount; ++i) {
        face.points[2 * i] = float(shape.part(unsigned(i)).x());
        face.points[2 * i + 1] = float(shape.part(unsigned(i)).y());
      }
    }
    return count;
  } catch (const std::exception &) {
    return 0;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_studio_render_ops() {
  static const render::StudioRenderOps table{sizeof(render::StudioRenderOps), &lanczos, &blurGrey, &personMask,
                                             &createFaceDetector, &destroyFaceDetector, &detectFaces};
  return &table;
}
