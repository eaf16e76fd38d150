#include "CapturePng.h"

#include <QImageWriter>

namespace CapturePng {

void configure(QImageWriter &writer) {
  writer.setFormat("png");
  writer.setCompression(kWriterCompression);
}

}  // namespace CapturePng
