#pragma once

#include <QImage>
#include <QSize>

// Large bitmaps on huge pages. A fresh 4K bitmap touches tens of thousands of
// 4 KiB pages, each a page fault; on 2 MiB pages (where the kernel grants
// them on request) a few dozen faults cover it. Small bitmaps are plain
// QImages. The result is a normal QImage that frees its memory with its last
// copy, and is uninitialised like QImage(size, format).
// Thread-safety: any thread.
namespace LargeBitmap {

// A 32-bit image of `size` (null when it cannot be allocated).
[[nodiscard]] QImage create(const QSize &size, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

}  // namespace LargeBitmap
