#include "ResourceFont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

namespace ResourceFont {

int add(const QString &resourcePath) {
  const QResource resource(resourcePath);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0) {
    // Resources live as long as the program, so the bytes may be borrowed.
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
  }
  return QFontDatabase::addApplicationFont(resourcePath);
}

}  // namespace ResourceFont
