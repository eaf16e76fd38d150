#include "ImageTextRecognizer.h"

#include "capture/Notices.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ImageTextRecognizer {

namespace {

// Screen text is small for the recogniser, which reads best at print
// resolutions: small images are enlarged before recognition.
constexpr qint64 kEnlargeBelowPixels = 8'000'000;

QImage preparedImage(const QString &path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.hasAlphaChannel()) {
    // Transparent pixels read as white paper, not black.
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flattened;
  }
  image = image.convertToFormat(QImage::Format_Grayscale8);
  if (qint64(image.width()) * image.height() < kEnlargeBelowPixels)
    image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

struct ApiDeleter {
  void operator()(tesseract::TessBaseAPI *api) const {
    api->End();
    delete api;
  }
};

}  // namespace

std::vector<TextObservation> observations(const QString &path) {
  const QImage image = preparedImage(path);
  if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
  std::unique_ptr<tesseract::TessBaseAPI, ApiDeleter> api(new tesseract::TessBaseAPI);
  if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return {};
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
  api->SetSourceResolution(144);
  if (api->Recognize(nullptr) != 0) return {};

  std::vector<TextObservation> result;
  std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
  if (!it) return result;
  const double width = image.width();
  const double height = image.height();
  do {
    std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
    if (!text) continue;
    const QString line = QString::fromUtf8(text.get()).trimmed();
    if (line.isEmpty()) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) continue;
    TextObservation observation;
    observation.boundingBox = QRectF(left / width, 1.0 - bottom / height, (right - left) / width, (bottom - top) / height);
    observation.candidates = {line};
    result.push_back(std::move(observation));
  } while (it->Next(tesseract::RIL_TEXTLINE));
  return result;
}

std::vector<TextObservation> readingOrder(std::vector<TextObservation> items) {
  std::stable_sort(items.begin(), items.end(), [](const TextObservation &a, const TextObservation &b) {
    return a.boundingBox.center().y() > b.boundingBox.center().y();
  });
  auto byLeftEdge = [](const TextObservation &a, const TextObservation &b) { return a.boundingBox.left() < b.boundingBox.left(); };
  std::vector<TextObservation> ordered;
  ordered.reserve(items.size());
  std::vector<TextObservation> row;
  double rowMiddle = 0;
  auto closeRow = [&] {
    std::stable_sort(row.begin(), row.end(), byLeftEdge);
    std::move(row.begin(), row.end(), std::back_inserter(ordered));
    row.clear();
  };
  for (TextObservation &item : items) {
    const double middle = item.boundingBox.center().y();
    if (!row.empty() && std::abs(middle - rowMiddle) > item.boundingBox.height() / 2) closeRow();
    if (row.empty()) rowMiddle = middle;
    row.push_back(std::move(item));
  }
  closeRow();
  return ordered;
}

QString recognizeTextNow(const QString &path) {
  QStringList lines;
  for (const TextObservation &observation : readingOrder(observations(path)))
    if (!observation.candidates.isEmpty()) lines << observation.candidates.first();
  return lines.join(QLatin1Char('\n'));
}

QFuture<QString> recognizeText(const QString &path) {
  return QtConcurrent::run([path] { return recognizeTextNow(path); });
}

}  // namespace ImageTextRecognizer

namespace CaptureTextFeedbackPresenter {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("CaptureTextFeedback", text); }
}  // namespace

QString copiedTitle(const QString &text) {
  const qsizetype count = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
  if (count == 1) return tr("Copied 1 line.");
  return tr("Copied %1 lines.").arg(count);
}

void showCopied(const QString &text, std::optional<quint32> displayID) {
  const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QString detail = lines.isEmpty() ? text : lines.first();
  Notices::show(NoticeKind::success, copiedTitle(text), detail, QStringLiteral("documento"), false, false, 2.4, displayID);
}

void showNoTextFound(std::optional<quint32> displayID) {
  Notices::show(NoticeKind::plain, tr("No text found in that area."), tr("Pick an area with letters."),
                QStringLiteral("pensando"), false, false, 3.0, displayID);
}

}  // namespace CaptureTextFeedbackPresenter
