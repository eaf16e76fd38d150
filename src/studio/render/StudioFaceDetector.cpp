#include "StudioFaceDetector.h"

#include "studio/render/StudioRenderLog.h"

#include <QFile>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace render {

namespace {

const char kShapeModel[] = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
constexpr int kMostFaces = 8;

class DlibFaceDetector final : public StudioFaceDetector {
public:
  DlibFaceDetector(const StudioRenderOps *ops, QFuture<void *> detector) : m_ops(ops), m_detector(std::move(detector)) {}
  // Never waits for the model: a detector still reading it is let go once read.
  ~DlibFaceDetector() override {
    (void)m_detector.then([ops = m_ops](void *detector) {
      if (detector) ops->destroyFaceDetector(detector);
    });
  }
  DlibFaceDetector(const DlibFaceDetector &) = delete;
  DlibFaceDetector &operator=(const DlibFaceDetector &) = delete;

  std::vector<StudioDetectedFace> detect(const QImage &grey) override {
    // Until the model is read, no faces: the callers go on without them.
    if (!m_detector.isFinished() || !m_detector.result()) return {};
    std::vector<StudioDetectedFace> faces(kMostFaces);
    faces.resize(std::size_t(std::max(0, m_ops->detectFaces(m_detector.result(), grey, faces.data(), kMostFaces))));
    return faces;
  }

private:
  const StudioRenderOps *m_ops;
  QFuture<void *> m_detector;
};

}  // namespace

std::unique_ptr<StudioFaceDetector> makeStudioFaceDetector(const StudioRenderOps *ops, StudioFaceModelLoading loading) {
  if (!ops || !QFile::exists(QString::fromLatin1(kShapeModel))) {
    qCDebug(lcStudioRender) << "No face landmarks: the render module or the shape model is missing";
    return nullptr;
  }
  QFuture<void *> detector = QtConcurrent::run([ops] { return ops->createFaceDetector(kShapeModel); });
  if (loading == StudioFaceModelLoading::now && !detector.result()) return nullptr;
  return std::make_unique<DlibFaceDetector>(ops, std::move(detector));
}

}  // namespace render
