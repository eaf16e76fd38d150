#pragma once

#include "desktop/AfterCaptureActions.h"
#include "platform/Result.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// A smaller JPEG copy of a capture, as the shelf shows it.
struct CompressedCopy {
  QUrl outputURL;
  // The compressed size, and the saving in per cent when it is at least 1 %.
  QString summary;

  bool operator==(const CompressedCopy &) const = default;
};

// The files of one capture-history record.
struct CaptureHistoryFiles {
  QUuid id;
  // What goes to the Trash with the record: the image with its base image and
  // annotation sidecar, or a recording's project folder.
  QList<QUrl> files;
};

// What the user answered to a failed save into the export folder.
enum class SaveFailureChoice { chooseAnotherLocation, retry, cancel };

// The save panel of a card.
struct SavePanelRequest {
  QString title;
  QString suggestedFileName;
  // Name filters in the order offered, for example "PNG image (*.png)".
  QStringList nameFilters;
};

// What the shelf calls outside itself: the capture services below it (files,
// history, settings), the dialogs and neighbouring panels above it. The
// application installs them at start; every member may be missing, and a
// missing one reads as "nothing there" (no editor open, nothing copied, a
// failed save). GUI thread unless a member says otherwise.
struct CaptureShelfServices {
  // Settings.
  std::function<bool(AfterCaptureAction, AfterCaptureType)> isAfterCaptureEnabled;
  std::function<bool()> saveButtonUsesConfiguredFolder;
  std::function<bool()> previewCloseAfterDragging;
  std::function<QString()> exportDirectory;

  // Image files. `thumbnail`, `saveImageToDefaultLocation` and `compressToTemporaryJPEG` may run on any thread.
  std::function<QImage(const QUrl &file, double maxPixelSize)> thumbnail;
  std::function<Result<QUrl>(const QUrl &source)> saveImageToDefaultLocation;
  std::function<Result<void>(const QUrl &source, const QUrl &destination)> saveImage;
  std::function<Result<void>(const QUrl &source, const QUrl &destination)> replaceExistingExport;
  std::function<Result<void>(const QUrl &source)> copyImageToClipboard;
  std::function<Result<CompressedCopy>(const QUrl &source, double quality)> compressToTemporaryJPEG;
  std::function<QFuture<QString>(const QUrl &file)> recognizeText;
  // The extension and the name filter of the configured export format.
  std::function<std::pair<QString, QString>()> exportFormatFile;

  // The capture history.
  std::function<std::optional<CaptureHistoryFiles>(const QUrl &file)> historyFiles;
  std::function<void(const QUuid &id)> forgetHistoryRecord;

  // Whether an editor window has the file (or a folder around it) open.
  std::function<bool(const QUrl &file)> isEditing;

  // Recordings.
  std::function<bool(const QUrl &movie)> recordingNeedsRender;
  std::function<QFuture<Result<QUrl>>(const QUrl &movie)> resolveRecording;
  std::function<Result<void>(const QUrl &movie)> copyMovieToClipboard;
  std::function<QFuture<Result<void>>(const QUrl &movie, const QUrl &destination)> saveMovie;
  std::function<QFuture<Result<QUrl>>(const QUrl &movie)> saveMovieToDefaultLocation;
  std::function<QImage()> videoPlaceholder;
  std::function<QFuture<QImage>(const QUrl &movie, int maxPixelSize)> videoThumbnail;

  // Dialogs.
  // Shows the alert and returns at once; the choice arrives later.
  std::function<void(const Failure &error, std::function<void(SaveFailureChoice)> answer)> presentSaveFailure;
  std::function<void(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done)>
      chooseSaveLocation;
  std::function<void(const QString &message, const Failure &error, const std::optional<QString> &detail)>
      presentFailure;

  // Neighbouring panels and editors.
  std::function<void(const QUrl &file)> showQuickLook;
  std::function<void()> dismissQuickLook;
  std::function<std::optional<QUrl>()> quickLookURL;
  std::function<bool()> isQuickLookVisible;
  std::function<void(const QUrl &file)> pin;
  std::function<void()> closePanelIfEmpty;
  std::function<void(const QUrl &file)> openAnnotation;
  std::function<void(const QUrl &movie)> openVideoEditor;
};
