#include "CaptureFeaturePrint.h"

#include "library/CaptureFeaturePrintLayout.h"
#include "library/LibraryImageOpsModule.h"

#include <QDataStream>
#include <QImage>

#include <cmath>
#include <vector>

namespace CaptureFeaturePrint {

namespace {

using namespace CaptureFeaturePrintLayout;

std::optional<std::vector<float>> values(const QByteArray &bytes) {
  QDataStream in(bytes);
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::SinglePrecision);
  quint32 magic = 0;
  quint16 version = 0;
  quint32 length = 0;
  in >> magic >> version >> length;
  if (in.status() != QDataStream::Ok || magic != kPrintMagic || version != kPrintVersion || length != quint32(kPrintLength))
    return std::nullopt;
  std::vector<float> result(length);
  for (float &value : result) in >> value;
  if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
  for (const float value : result)
    if (!std::isfinite(value)) return std::nullopt;
  return result;
}

}  // namespace

std::optional<QByteArray> make(const QImage &image) {
  return PlatformModule::callOr(libraryImageOps(), "feature print",
                                [&](const LibraryImageOps &ops) { return ops.featurePrint(image); });
}

std::optional<float> distance(const QByteArray &a, const QByteArray &b) {
  const auto first = values(a);
  const auto second = values(b);
  if (!first || !second) return std::nullopt;
  double sum = 0;
  for (size_t i = 0; i < first->size(); ++i) {
    const double difference = double((*first)[i]) - (*second)[i];
    sum += difference * difference;
  }
  return float(std::sqrt(sum));
}

}  // namespace CaptureFeaturePrint
