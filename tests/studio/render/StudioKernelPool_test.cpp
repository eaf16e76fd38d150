#include "studio/render/StudioKernelPool.h"

#include "RenderFixtures.h"
#include "studio/render/StudioCameraBubbleScaler.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioMorphCameraRenderer.h"
#include "studio/render/StudioRenderKernels.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "studio/render/StudioScreenRenderer.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <numeric>
#include <vector>

#include <pthread.h>
#include <time.h>

namespace kernel_pool_test {

double secondsOf(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) ADD_FAILURE() << "no clock " << clock;
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The processor clocks of every thread of Qt's global pool: one task per
// thread, each held until all have started, so that they are all distinct.
class GlobalPoolThreads {
public:
  GlobalPoolThreads() {
    QThreadPool &global = *QThreadPool::globalInstance();
    m_expiry = global.expiryTimeout();
    // Threads that ended while the work ran would take their time with them.
    global.setExpiryTimeout(-1);
    const int count = global.maxThreadCount();
    std::latch started(count);
    std::latch recorded(count);
    std::mutex lock;
    for (int i = 0; i < count; ++i)
      global.start([&] {
        clockid_t clock{};
        pthread_getcpuclockid(pthread_self(), &clock);
        {
          std::lock_guard guard(lock);
          m_clocks.push_back(clock);
        }
        started.arrive_and_wait();
        recorded.count_down();
      });
    // Not waitForDone(): that ends the threads.
    recorded.wait();
  }
  ~GlobalPoolThreads() { QThreadPool::globalInstance()->setExpiryTimeout(m_expiry); }

  [[nodiscard]] double seconds() const {
    double total = 0;
    for (const clockid_t clock : m_clocks) total += secondsOf(clock);
    return total;
  }
  [[nodiscard]] std::size_t count() const { return m_clocks.size(); }

private:
  int m_expiry = 0;
  std::vector<clockid_t> m_clocks;
};

// How the processor time of a piece of work splits: all of it, and the global pool's share.
struct Split {
  double process = 0;
  double global = 0;
};

template <typename Work>
Split measure(const GlobalPoolThreads &threads, Work work) {
  const double processBefore = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
  const double globalBefore = threads.seconds();
  work();
  return {secondsOf(CLOCK_PROCESS_CPUTIME_ID) - processBefore, threads.seconds() - globalBefore};
}

TEST(StudioKernelPool, TheKernelsBandsRunOnItsThreadsNotOnTheGlobalPool) {
  GlobalPoolThreads global;
  ASSERT_GE(global.count(), 2u) << "needs a global pool of two threads or more";

  // The same kind of banded work on the global pool shows on its clocks: the measure can tell.
  std::vector<int> rows(64);
  std::iota(rows.begin(), rows.end(), 0);
  std::vector<double> sink(rows.size());
  const Split control = measure(global, [&] {
    QtConcurrent::blockingMap(rows, [&](int row) {
      double value = row;
      for (int i = 0; i < 2'000'000; ++i) value = value * 0.999999 + 1e-7;
      sink[std::size_t(row)] = value;
    });
  });
  EXPECT_GT(control.global, 0.3 * control.process);

  // A moving frame, a morphing card, the camera bubble at export size and the camera's touch-up.
  render::StudioKernelPool pool;
  const QSize canvas(1920, 1080);
  const QRectF card(60, 40, 1800, 1000);
  QImage backdrop(canvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(30, 60, 90));
  auto screen = render::StudioScreenRenderer::create(pool, canvas, backdrop, StudioFrameCompositor::roundedPath(card, 24),
                                                     render::studioRenderOps());
  auto camera = render::StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  auto scaler = render::StudioCameraBubbleScaler::create(pool, {480, 270}, render::studioRenderOps());
  ASSERT_TRUE(screen && camera && scaler);
  const QImage picture = renderfixtures::patterned({1800, 1000});
  const QImage cameraPicture = renderfixtures::patterned({640, 360}, 1);
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  std::vector<QRectF> moving;
  for (int k = 0; k < 8; ++k) moving.push_back(card.translated(3 * k, k));
  render::StudioMorphCameraRenderer::Bubble bubble;
  bubble.rect = QRectF(1300, 700, 480, 270);
  bubble.cornerRadius = 40;
  bubble.shadowRadius = 20;
  bubble.shadowAlpha = 0.4;

  const Split kernels = measure(global, [&] {
    const auto blurred = screen->submit(picture, moving, std::nullopt, into);
    ASSERT_TRUE(blurred && blurred->blurred);
    ASSERT_TRUE(screen->submit(picture, moving, render::StudioScreenRenderer::MorphCard{card, 24, 1, std::nullopt}, into));
    ASSERT_TRUE(camera->render(cameraPicture, {bubble.rect, bubble.rect.translated(4, 0)}, bubble, std::nullopt, into));
    const auto scaled = scaler->submit(cameraPicture, QRectF(0, 0, 480, 270));
    ASSERT_TRUE(scaled);
    ASSERT_FALSE(render::StudioCameraBubbleScaler::image(*scaled).isNull());
    // The camera's touch-up, over the whole picture.
    QImage skin(cameraPicture.size(), QImage::Format_Grayscale8);
    skin.fill(255);
    render::StudioFaceTouchUpParameters touchUp;
    touchUp.step = 2;
    touchUp.smoothing = 1;
    touchUp.light = 0.5f;
    QImage touchedUp(cameraPicture.size(), QImage::Format_ARGB32_Premultiplied);
    render::StudioKernels::faceTouchUp(pool, cameraPicture, skin, skin, touchedUp, touchUp);
  });
  EXPECT_GT(kernels.process, 0.0);
  EXPECT_LT(kernels.global, 0.02 * kernels.process)
      << "global pool " << kernels.global << " s of " << kernels.process << " s";
}

}  // namespace kernel_pool_test
