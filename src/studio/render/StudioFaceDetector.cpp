#include "StudioFaceDetector.h"

#include "platform/BackgroundPriority.h"
#include "studio/render/StudioRenderLog.h"

#include <QFile>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace render {

namespace {

const char kShapeModel[] = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
constexpr int kMostFaces = 8;

// Reading the models takes seconds on a busy machine. Not on Qt's global
// pool: painting splits its work over that pool and waits for it, and two
// reads there held every paint of the process for that long. One read at a
// time, yielding to the interface; the pool waits for a read at exit.
struct ModelReading {
  ModelReading() { pool.setMaxThreadCount(1); }
  QThreadPool pool;
};

QThreadPool &modelReading() {
  static ModelReading reading;
  return reading.pool;
}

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
  QFuture<void *> detector = QtConcurrent::run(&modelReading(), [ops] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
    return ops->createFaceDetector(kShapeModel);
  });
  if (loading == StudioFaceModelLoading::now && !detector.result()) return nullptr;
  return std::make_unique<DlibFaceDetector>(ops, std::move(detector));
}

}  // namespace render
