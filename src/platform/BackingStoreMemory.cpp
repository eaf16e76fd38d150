#include "BackingStoreMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QThreadPool>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>

namespace BackingStoreMemory {

void prepare(QBackingStore *store, QSize size) {
#ifdef MADV_POPULATE_WRITE
  if (!store || !store->window() || !store->window()->handle() || size.isEmpty()) return;
  if (store->size() != size) store->resize(size);
  QPaintDevice *device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  const QImage *image = static_cast<const QImage *>(device);
  if (image->isNull()) return;
  const auto page = quintptr(::sysconf(_SC_PAGESIZE));
  const auto begin = quintptr(image->constBits()) & ~(page - 1);
  const auto end = quintptr(image->constBits()) + quintptr(image->sizeInBytes());
  // Populating writes nothing: the pages come in as they are, so the GUI
  // thread may paint into them meanwhile. An older kernel refuses the advice.
  QThreadPool::globalInstance()->start(
      [begin, end] { ::madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_POPULATE_WRITE); });
#else
  Q_UNUSED(store);
  Q_UNUSED(size);
#endif
}

}  // namespace BackingStoreMemory
