#include "platform/BackingStoreMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QThreadPool>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace {

// How many of the pages under `image` are in memory.
double residentShare(const QImage &image) {
  const auto page = quintptr(::sysconf(_SC_PAGESIZE));
  const auto begin = quintptr(image.constBits()) & ~(page - 1);
  const auto end = quintptr(image.constBits()) + quintptr(image.sizeInBytes());
  std::vector<unsigned char> resident((end - begin + page - 1) / page);
  if (::mincore(reinterpret_cast<void *>(begin), end - begin, resident.data()) != 0) return -1;
  qsizetype in = 0;
  for (const unsigned char flags : resident) in += flags & 1;
  return double(in) / double(resident.size());
}

const QImage *storeImage(QBackingStore &store) {
  QPaintDevice *device = store.paintDevice();
  return device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
}

}  // namespace

// A window about to show gets its store at its size, and the store's pages
// are in memory before anything paints; a store only sized is not.
TEST(BackingStoreMemoryX11, AWindowsStoreIsMadeAndItsPagesComeInBeforeTheFirstPaint) {
  const QSize size(1200, 900);
  QWindow prepared;
  prepared.setSurfaceType(QSurface::RasterSurface);
  prepared.resize(size);
  prepared.create();
  QBackingStore store(&prepared);
  BackingStoreMemory::prepare(&store, size);
  EXPECT_EQ(store.size(), size);
  const QImage *image = storeImage(store);
  ASSERT_NE(image, nullptr) << "the X11 store paints into an image in memory";
  EXPECT_GE(image->width(), size.width());
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(residentShare(*image), 1.0);

  QWindow sized;
  sized.setSurfaceType(QSurface::RasterSurface);
  sized.resize(size);
  sized.create();
  QBackingStore plain(&sized);
  plain.resize(size);
  const QImage *untouched = storeImage(plain);
  ASSERT_NE(untouched, nullptr);
  EXPECT_LT(residentShare(*untouched), 0.5) << "a new store's pages come in at the first touch";
}

TEST(BackingStoreMemoryX11, AWindowNotYetMadeIsLeftAlone) {
  QWindow window;
  window.setSurfaceType(QSurface::RasterSurface);
  QBackingStore store(&window);
  BackingStoreMemory::prepare(&store, QSize(300, 200));
  EXPECT_EQ(store.size(), QSize()) << "no store before the window has its X window";
  BackingStoreMemory::prepare(nullptr, QSize(300, 200));
}
