#include "CaptureLibraryHookup.h"

#include "capture/ImageTextRecognizer.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/AppWindowSharing.h"
#include "capture/ScreenshotFileActions.h"
#include "capture/ScreenshotHistoryStore.h"
#include "capture/ScreenshotHistoryFile.h"
#include "capture/TextSymbols.h"
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "platform/BoundedFileReader.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>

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

CaptureLibraryAnalyzer::Services analyzerServices() {
  CaptureLibraryAnalyzer::Services analyzer;
  analyzer.loadImage = [](const QString &path, int maxPixelSize) {
    return ScreenshotImageLoader::downsampledImage(QUrl::fromLocalFile(path), maxPixelSize);
  };
  analyzer.recognizeLines = &recognizeLines;
  return analyzer;
}

void install(CaptureLibraryModel &model, CaptureLibraryIndex &index, ScreenshotHistoryStore &store) {
  auto &services = model.services;
  services.history = [&store] { return deferredHistoryOf(store); };
  services.historyDirectory = [&store] { return store.historyDirectory(); };
  services.recordingsDirectory = [&store] { return store.recordingsDirectory(); };
  services.renameHistoryRecord = [&store](const QUuid &id, const QString &name) { store.rename(id, name); };
  services.removeTrashedHistoryRecords = [&store](const QSet<QUuid> &ids) { store.removeTrashedItems(ids); };
  services.copyImage = &ScreenshotFileActions::readForClipboard;
  services.chooseFolder = [](const QString &title, const QString &message, std::function<void(std::optional<QString>)> done) {
    auto *dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QApplication::translate("CaptureLibraryModel", "Export"));
    dialog->setToolTip(message);
    AppWindowSharing::markOwnWindow(dialog);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
      const QStringList chosen = dialog->selectedFiles();
      done(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen.first()) : std::nullopt);
    });
    dialog->open();
  };
  services.activateApplication = [] {
    if (QWidget *window = QApplication::activeWindow()) {
      window->raise();
      window->activateWindow();
    }
  };
  QObject::connect(&store, &ScreenshotHistoryStore::itemsChanged, &index, &CaptureLibraryIndex::capturesChanged);
}

}  // namespace CaptureLibraryHookup
