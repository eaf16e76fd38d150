#pragma once

// The shelf model over the real capture services of a sandbox home, with the
// neighbouring panels and dialogs replaced by recorders that the tests read
// and answer.
#include "capture/ScreenshotHistoryStore.h"
#include "platform/UserDefaults.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfWiring.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

namespace shelftest {

inline const QStringList kShelfSettingKeys{
    QStringLiteral("autoSaveScreenshots"),      QStringLiteral("autoCopyScreenshotsToClipboard"),
    QStringLiteral("saveButtonUsesConfiguredFolder"), QStringLiteral("previewAutoCloseSeconds"),
    QStringLiteral("previewCloseAfterDragging"), QStringLiteral("exportDirectoryPath"),
    QStringLiteral("exportFormat"),             QStringLiteral("afterCapture.screenshot.showOverlay"),
    QStringLiteral("afterCapture.screenshot.annotate"), QStringLiteral("afterCapture.screenshot.pin"),
    QStringLiteral("afterCapture.recording.showOverlay"), QStringLiteral("afterCapture.recording.copy"),
    QStringLiteral("afterCapture.recording.save"), QStringLiteral("afterCapture.recording.openVideoEditor"),
    QStringLiteral("previewPosition"),          QStringLiteral("captureShelfHandlePosition")};

// A small picture of one colour with a mark, so that two captures differ.
inline QImage picture(QColor colour, QSize size = QSize(320, 200)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  painter.fillRect(QRect(10, 10, 40, 30), Qt::black);
  return image;
}

inline QString scratchFolder() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/scratch");
  QDir().mkpath(folder);
  return folder;
}

inline QUrl writePicture(const QString &name, QColor colour = Qt::darkCyan, QSize size = QSize(320, 200)) {
  const QString path = scratchFolder() + QLatin1Char('/') + name;
  EXPECT_TRUE(picture(colour, size).save(path, "PNG"));
  return QUrl::fromLocalFile(path);
}

// A capture as the coordinator hands it over: imported into the history.
inline QUrl importedCapture(QColor colour = Qt::darkCyan) {
  static int counter = 0;
  const QUrl source = writePicture(QStringLiteral("capture-%1.png").arg(++counter), colour);
  return ScreenshotHistoryStore::shared().importScreenshot(source, std::nullopt, std::nullopt);
}

inline QString exportFolder() { return testsupport::sandboxHome() + QStringLiteral("/Pictures/Exported"); }

class ShelfTest : public testing::Test {
protected:
  void SetUp() override {
    for (const QString &key : kShelfSettingKeys) defaults().remove(key);
    defaults().setString(QStringLiteral("exportDirectoryPath"), exportFolder());
    QDir(exportFolder()).removeRecursively();
    CaptureShelfWiring::install(shelf);
    auto &services = shelf.services;
    services.showQuickLook = [this](const QUrl &url) {
      quickLookURL = url;
      quickLookVisible = true;
    };
    services.dismissQuickLook = [this] {
      ++quickLookDismissals;
      quickLookURL.reset();
      quickLookVisible = false;
    };
    services.quickLookURL = [this] { return quickLookURL; };
    services.isQuickLookVisible = [this] { return quickLookVisible; };
    services.pin = [this](const QUrl &url) { pinned.append(url); };
    services.closePanelIfEmpty = [this] { ++panelCloseRequests; };
    services.openAnnotation = [this](const QUrl &url) { annotated.append(url); };
    services.openVideoEditor = [this](const QUrl &url) { editedVideos.append(url); };
    services.isEditing = [this](const QUrl &url) { return editing.contains(url); };
    services.presentSaveFailure = [this](const Failure &error, const std::function<void(SaveFailureChoice)> &answer) {
      saveFailures.append(error.message);
      answer(saveFailureAnswers.isEmpty() ? SaveFailureChoice::cancel : saveFailureAnswers.takeFirst());
    };
    services.chooseSaveLocation = [this](const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done) {
      savePanels.append(request);
      done(savePanelAnswer);
    };
    services.presentFailure = [this](const QString &message, const Failure &, const std::optional<QString> &detail) {
      failures.append(message + (detail ? QStringLiteral(" | ") + *detail : QString()));
    };
  }

  void TearDown() override {
    for (const QString &key : kShelfSettingKeys) defaults().remove(key);
  }

  static UserDefaults &defaults() { return UserDefaults::standard(); }

  [[nodiscard]] QUuid cardAt(qsizetype index) const { return shelf.items().at(index).id; }
  [[nodiscard]] QList<QUrl> cardURLs() const {
    QList<QUrl> urls;
    for (const ShelfItem &item : shelf.items()) urls.append(item.url);
    return urls;
  }

  CaptureShelf shelf{UserDefaults::standard()};
  std::optional<QUrl> quickLookURL;
  bool quickLookVisible = false;
  int quickLookDismissals = 0;
  QList<QUrl> pinned;
  int panelCloseRequests = 0;
  QList<QUrl> annotated;
  QList<QUrl> editedVideos;
  QList<QUrl> editing;
  QStringList saveFailures;
  QList<SaveFailureChoice> saveFailureAnswers;
  QList<SavePanelRequest> savePanels;
  std::optional<QUrl> savePanelAnswer;
  QStringList failures;
};

}  // namespace shelftest
