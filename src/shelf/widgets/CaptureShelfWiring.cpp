#include "CaptureShelfWiring.h"

#include "capture/ImageTextRecognizer.h"
#include "desktop/AfterCaptureActions.h"
#include "desktop/GlimmoraPreferences.h"
#include "desktop/ScreenshotImageLoader.h"
#include "platform/AppWindowSharing.h"
#include "capture/ScreenshotCompressionService.h"
#include "capture/ScreenshotFileActions.h"
#include "capture/ScreenshotHistoryStore.h"
#include "platform/AppPaths.h"
#include "recording/RecordingProjectStore.h"
#include "shelf/CaptureShelf.h"
#include "platform/FutureContinuation.h"
#include "platform/HandedOverRun.h"
#include "shelf/ShelfRecordingFiles.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/PinnedScreenshotPresenter.h"
#include "shelf/widgets/QuickLookPreviewPresenter.h"
#include "shelf/widgets/ShelfSaveDialog.h"
#include "ui/FailureAlert.h"
#include "ui/SymbolImage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QString cleanPath(const QUrl &url) { return QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()); }

std::optional<CaptureHistoryFiles> historyFilesOf(const ScreenshotHistoryStore &store, const QUrl &file) {
  const QString wanted = cleanPath(file);
  for (const ScreenshotHistoryItem &item : store.items()) {
    const QUrl url = store.url(item);
    if (cleanPath(url) != wanted) continue;
    CaptureHistoryFiles files{item.id, {}};
    if (item.recordingSessionPath) {
      // Only a project inside our own Recordings folder goes with its record.
      if (AppPaths::isInside(*item.recordingSessionPath, store.recordingsDirectory()))
        files.files.append(QUrl::fromLocalFile(*item.recordingSessionPath));
    } else {
      files.files = {url, ScreenshotHistoryStore::baseImageURL(url), ScreenshotHistoryStore::sidecarURL(url)};
    }
    return files;
  }
  return std::nullopt;
}

void forgetHistoryRecord(ScreenshotHistoryStore &store, RecordingProjectStore &projects, const QUuid &id) {
  const auto &items = store.items();
  const bool isRecording = std::any_of(items.cbegin(), items.cend(), [&](const ScreenshotHistoryItem &item) {
    return item.id == id && item.recordingSessionPath.has_value();
  });
  store.removeTrashedItems({id});
  if (isRecording) projects.reload();
}

void askAfterSaveFailure(const Failure &error, std::function<void(SaveFailureChoice)> answer) {
  auto *alert = new QMessageBox(QMessageBox::Warning,
                                QCoreApplication::translate("CaptureShelf", "The screenshot could not be saved"), QString());
  alert->setObjectName(QStringLiteral("shelfSaveFailureAlert"));
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->setTextFormat(Qt::PlainText);
  alert->setInformativeText(error.message);
  if (auto *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  QPushButton *choose = alert->addButton(QCoreApplication::translate("CaptureShelf", "Choose Another Location\u2026"),
                                         QMessageBox::AcceptRole);
  QPushButton *retry = alert->addButton(QCoreApplication::translate("CaptureShelf", "Retry"), QMessageBox::ActionRole);
  QPushButton *cancel = alert->addButton(QCoreApplication::translate("CaptureShelf", "Cancel"), QMessageBox::RejectRole);
  alert->setDefaultButton(choose);
  alert->setEscapeButton(cancel);
  AppWindowSharing::markOwnWindow(alert);
  // Shown without a loop of its own: only the user's click answers it.
  QObject::connect(alert, &QMessageBox::finished, alert, [alert, choose, retry, answer = std::move(answer)] {
    const QAbstractButton *clicked = alert->clickedButton();
    answer(clicked == choose ? SaveFailureChoice::chooseAnotherLocation
           : clicked == retry ? SaveFailureChoice::retry
                              : SaveFailureChoice::cancel);
  });
  alert->open();
}

// 520 × 390 black with the film symbol, until a recording's first picture is read.
QImage videoPlaceholderImage() {
  static const QImage placeholder = [] {
    QImage image(520, 390, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, QStringLiteral("video.fill"), QPointF(260, 195), 96, Qt::white);
    return image;
  }();
  return placeholder;
}

}  // namespace

namespace CaptureShelfWiring {

void install(CaptureShelf &shelf, ScreenshotHistoryStore &history, RecordingProjectStore &projects,
             PinnedScreenshotPresenter &pins, CaptureShelfPresenter &presenter, QuickLookPreviewPresenter &quickLook) {
  CaptureShelfServices &services = shelf.services;
  services.isAfterCaptureEnabled = [](AfterCaptureAction action, AfterCaptureType type) {
    return AfterCaptureActions::isEnabled(action, type);
  };
  services.saveButtonUsesConfiguredFolder = [] { return GlimmoraPreferences::saveButtonUsesConfiguredFolder(); };
  services.previewCloseAfterDragging = [] { return GlimmoraPreferences::previewCloseAfterDragging(); };
  services.exportDirectory = [] { return GlimmoraPreferences::exportDirectory(); };

  services.thumbnail = [](const QUrl &file, double maxPixelSize) {
    return ScreenshotImageLoader::downsampledImage(file, maxPixelSize);
  };
  services.saveImageToDefaultLocation = [](const QUrl &source) {
    return ScreenshotFileActions::saveToDefaultLocation(source);
  };
  services.saveImage = [](const QUrl &source, const QUrl &destination) {
    return ScreenshotFileActions::save(source, destination);
  };
  services.replaceExistingExport = [](const QUrl &source, const QUrl &destination) {
    return ScreenshotFileActions::replaceExistingExport(source, destination);
  };
  services.copyImageToClipboard = [](const QUrl &source) { return ScreenshotFileActions::copyImageToClipboard(source); };
  services.compressToTemporaryJPEG = [](const QUrl &source, double quality) -> Result<CompressedCopy> {
    const auto compressed = ScreenshotCompressionService::compressToTemporaryJPEG(source, quality);
    if (!compressed) return compressed.error();
    return CompressedCopy{compressed->outputURL, compressed->displaySummary()};
  };
  services.recognizeText = [](const QUrl &file) { return ImageTextRecognizer::recognizeText(file.toLocalFile()); };
  services.exportFormatFile = [] {
    const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat();
    const QString extension = fileExtension(format);
    return std::pair(extension, QStringLiteral("%1 (*.%2)").arg(enumName(format).toUpper(), extension));
  };

  services.historyFiles = [&history](const QUrl &file) { return historyFilesOf(history, file); };
  services.forgetHistoryRecord = [&history, &projects](const QUuid &id) { forgetHistoryRecord(history, projects, id); };

  services.recordingNeedsRender = [](const QUrl &) { return false; };
  services.resolveRecording = [](const QUrl &movie) {
    return QtFuture::makeReadyFuture(Result<QUrl>(ShelfRecordingFiles::deliverable(movie)));
  };
  services.copyMovieToClipboard = &ShelfRecordingFiles::copyToClipboard;
  HandedOverPool *work = &shelf.work();
  services.saveMovie = [work](const QUrl &movie, const QUrl &destination) {
    return work->run([movie, destination] { return ShelfRecordingFiles::save(movie, destination); });
  };
  services.saveMovieToDefaultLocation = [work](const QUrl &movie) {
    const QString folder = GlimmoraPreferences::exportDirectory();
    return work->run([movie, folder] { return ShelfRecordingFiles::saveToFolder(movie, folder); });
  };
  services.videoPlaceholder = &videoPlaceholderImage;
  services.videoThumbnail = [work](const QUrl &movie, int maxPixelSize) {
    // The card shows a placeholder meanwhile; a recording's Studio opens beside it.
    return work->run([movie, maxPixelSize] {
      return ShelfRecordingFiles::thumbnail(movie, maxPixelSize);
    });
  };

  services.presentSaveFailure = &askAfterSaveFailure;
  services.chooseSaveLocation = &ShelfSaveDialog::choose;
  services.presentFailure = [](const QString &message, const Failure &error, const std::optional<QString> &detail) {
    FailureAlert::present(message, error, detail);
  };

  services.showQuickLook = [&quickLook](const QUrl &file) { quickLook.show(file); };
  services.dismissQuickLook = [&quickLook] { quickLook.dismiss(); };
  services.quickLookURL = [&quickLook] { return quickLook.previewURL(); };
  services.isQuickLookVisible = [&quickLook] { return quickLook.isVisible(); };
  services.pin = [&pins](const QUrl &file) { pins.pin(file); };
  services.closePanelIfEmpty = [&presenter] { presenter.closeIfEmpty(); };
  // An editor is a window's worth of work: it opens in a turn of its own, after
  // the card and the notice of the capture that asked for it have been handled.
  services.openAnnotation = [&presenter](const QUrl &file) {
    QTimer::singleShot(0, &presenter, [&presenter, file] { presenter.onAnnotate(file); });
  };
  services.openVideoEditor = [&presenter](const QUrl &movie) {
    QTimer::singleShot(0, &presenter, [&presenter, movie] { presenter.onEditVideo(movie); });
  };
}

}  // namespace CaptureShelfWiring
