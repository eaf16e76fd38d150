#include "CaptureLibraryHookup.h"

#include "capture/ImageTextRecognizer.h"
#include "capture/ScreenshotHistoryStore.h"
#include "capture/ScreenshotHistoryFile.h"
#include "capture/TextSymbols.h"
#include "platform/BoundedFileReader.h"

namespace CaptureLibraryHookup {

namespace {

std::vector<CaptureLibraryHistorySnapshot> hookupSnapshots(const QList<ScreenshotHistoryItem> &items) {
  std::vector<CaptureLibraryHistorySnapshot> records;
  records.reserve(size_t(items.size()));
  for (const ScreenshotHistoryItem &record : items) {
    records.push_back(CaptureLibraryHistorySnapshot{
        record.id, record.shownName(), record.fileName, record.recordingSessionPath, record.createdAt,
        record.updatedAt, record.pixelWidth, record.pixelHeight, record.duration, record.kind == PreviewMediaKind::video,
        record.hasEdits, record.source, record.capturedText, record.pageURL});
  }
  return records;
}

}  // namespace

CaptureLibraryHistory historyOf(const ScreenshotHistoryStore &store) {
  CaptureLibraryHistory history;
  history.complete = store.fileReadsCompletely();
  history.records = hookupSnapshots(store.items());
  return history;
}

CaptureLibraryHistory deferredHistoryOf(const ScreenshotHistoryStore &store) {
  CaptureLibraryHistory history;
  // While the history's first read runs, nothing is taken for gone: the next
  // scan, when the read is in, knows.
  history.complete = store.isLoaded() && store.fileReadsCompletely();
  // The list is shared, not copied, here (or still being read); the scan
  // converts it on its own thread.
  history.read = [items = store.itemsOnWorker()] { return hookupSnapshots(items()); };
  return history;
}

std::vector<CaptureTextLine> recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                           const std::function<bool()> &cancelled) {
  const double width = image.width();
  const double height = image.height();
  std::vector<TextObservation> observations;
  for (const QRect &region : regions) {
    const QRect area = region.intersected(image.rect());
    if (area.isEmpty() || (cancelled && cancelled())) continue;
    for (const RecognizedTextLine &line : TextSymbols::recognizeLines(image.copy(area), cancelled)) {
      if (line.text.trimmed().isEmpty()) continue;
      // From the region's normalised box to the image's, counted from the bottom.
      const QRectF box(area.x() + line.bounds.x() * area.width(), area.y() + line.bounds.y() * area.height(),
                       line.bounds.width() * area.width(), line.bounds.height() * area.height());
      observations.push_back(TextObservation{
          QRectF(box.x() / width, 1.0 - box.bottom() / height, box.width() / width, box.height() / height), {line.text}});
    }
  }
  if (cancelled && cancelled()) return {};
  std::vector<CaptureTextLine> lines;
  for (const TextObservation &observation : ImageTextRecognizer::readingOrder(std::move(observations))) {
    const QRectF box = observation.boundingBox;
    lines.push_back(CaptureTextLine{observation.candidates.value(0), QRectF(box.x(), 1.0 - box.bottom(), box.width(), box.height())});
  }
  return lines;
}

}  // namespace CaptureLibraryHookup
