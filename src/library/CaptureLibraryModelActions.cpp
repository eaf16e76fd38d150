#include "CaptureLibraryModel.h"

#include "library/CaptureLibraryFiles.h"
#include "library/CaptureLibraryScanner.h"
#include "library/LibraryHistory.h"
#include "library/LibraryNeighbours.h"
#include "library/LibraryPictures.h"
#include "library/LibraryProjects.h"
#include "library/LibraryShelf.h"
#include "platform/JsonCoding.h"
#include "recording/CaptureManifest.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/FutureContinuation.h"

#include <memory>

namespace {

QString actionsTr(const char *text) { return QCoreApplication::translate("CaptureLibraryModel", text); }

QUrl standardizedURL(const QUrl &url) { return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile())); }

}  // namespace

void CaptureLibraryModel::resolveURL(const CaptureLibraryItem &item, std::function<void(Result<QUrl>)> done) const {
  if (item.isVideo) m_projects.resolveMovie(item.fileURL, std::move(done));
  else done(item.fileURL);
}

void CaptureLibraryModel::perform(CaptureLibraryAction action) {
  const std::vector<CaptureLibraryItem> selected = selectedItems();
  if (m_operationTitle || selected.empty()) return;
  const bool single = selected.size() == 1;
  switch (action) {
    case CaptureLibraryAction::open:
      if (single) selected.front().isVideo ? edit(selected.front()) : preview(selected.front());
      break;
    case CaptureLibraryAction::preview:
      if (single) preview(selected.front());
      break;
    case CaptureLibraryAction::edit:
      if (single) edit(selected.front());
      break;
    case CaptureLibraryAction::rename:
      if (!single) break;
      // The text first: the rename alert is made, and sized, with it.
      setRenameText(selected.front().name);
      setRenamingItem(selected.front());
      break;
    case CaptureLibraryAction::copy: copy(selected); break;
    case CaptureLibraryAction::exportItems: exportItems(selected); break;
    case CaptureLibraryAction::reveal: {
      QList<QUrl> urls;
      for (const CaptureLibraryItem &item : selected) urls << item.targetURL();
      m_neighbours.reveal(urls);
      break;
    }
    case CaptureLibraryAction::trash: setPendingTrash(selected); break;
  }
}

void CaptureLibraryModel::run(const QString &title, Operation operation) {
  if (m_operationTitle) return;
  setOperationTitle(title);
  operation([this](std::optional<QString> error) {
    if (error) setErrorMessage(*error);
    setOperationTitle(std::nullopt);
    if (!m_queuedTrash.empty()) trashItems(std::exchange(m_queuedTrash, {}));
  });
}

void CaptureLibraryModel::preview(const CaptureLibraryItem &item) {
  if (const auto shown = m_neighbours.quickLookURL()) {
    const QUrl showing = standardizedURL(*shown);
    const bool sameFile = showing == standardizedURL(item.fileURL);
    const bool sameRecording = item.isVideo && item.session &&
                               QFileInfo(showing.toLocalFile()).absolutePath() == standardizedURL(item.session->directoryURL).toLocalFile();
    if (sameFile || sameRecording) {
      m_neighbours.dismissQuickLook();
      return;
    }
  }
  run(actionsTr("Preparing preview…"), [this, item](auto done) {
    m_projects.flushDrafts();
    resolveURL(item, [this, item, done](Result<QUrl> url) {
      if (!url) return done(url.errorMessage());
      m_neighbours.showQuickLook(*url, item.targetURL());
      done(std::nullopt);
    });
  });
}

void CaptureLibraryModel::edit(const CaptureLibraryItem &item) {
  m_neighbours.dismissQuickLook();
  if (item.isVideo) m_neighbours.openVideoEditor(item.targetURL());
  else m_neighbours.openAnnotation(item.fileURL);
}

void CaptureLibraryModel::copy(const std::vector<CaptureLibraryItem> &items) {
  if (items.size() == 1 && items.front().capturedText) {
    const QString text = *items.front().capturedText;
    // An empty text would clear the clipboard and still claim a copy.
    if (text.isEmpty()) return say(actionsTr("I found no text to copy."));
    QGuiApplication::clipboard()->setText(text);
    return say(actionsTr("I copied the text."));
  }
  const QString title = items.size() == 1 ? actionsTr("Copying capture…") : actionsTr("Copying captures…");
  run(title, [this, items](auto done) {
    m_projects.flushDrafts();
    if (items.size() == 1 && !items.front().isVideo) {
      // Reading and decoding a large file would hold the window: on a worker. Whatever
      // reaches the clipboard meanwhile is newer than this copy and stays.
      const quint64 generation = m_clipboardGeneration;
      FutureContinuation::whenReady(QtConcurrent::run(m_files.get(), [pictures = &m_pictures, url = items.front().fileURL] { return pictures->readForClipboard(url); }),
                                    this, [this, generation, done](const Result<ScreenshotFileActions::ClipboardImage> &image) {
                                      if (!image) return done(image.errorMessage());
                                      if (generation != m_clipboardGeneration) return done(std::nullopt);
                                      ScreenshotFileActions::putOnClipboard(image.value());
                                      say(actionsTr("I copied the capture."));
                                      done(std::nullopt);
                                    });
      return;
    }
    // Resolves one item after another; the clipboard changes only once all are known.
    auto urls = std::make_shared<QList<QUrl>>();
    auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [this, items, urls, next, done](size_t index) {
      if (index == items.size()) {
        auto *mime = new QMimeData;
        mime->setUrls(*urls);
        QGuiApplication::clipboard()->setMimeData(mime);
        say(items.size() == 1 ? actionsTr("I copied the capture.") : actionsTr("I copied the captures."));
        // Resetting the loop destroys this very closure: keep what is still needed.
        const auto finish = done;
        *next = nullptr;
        return finish(std::nullopt);
      }
      resolveURL(items[index], [urls, next, index, done](Result<QUrl> url) {
        if (!url) {
          const auto error = url.errorMessage();
          *next = nullptr;
          return done(error);
        }
        *urls << *url;
        (*next)(index + 1);
      });
    };
    (*next)(0);
  });
}

void CaptureLibraryModel::exportItems(const std::vector<CaptureLibraryItem> &items) {
  const QString message = items.size() == 1 ? actionsTr("Choose a folder for this capture.")
                                            : actionsTr("Choose a folder for these %1 captures.").arg(items.size());
  m_neighbours.chooseExportFolder(actionsTr("Export Captures"), message, [this, items](std::optional<QString> folder) {
    if (!folder) return;
    run(actionsTr("Exporting…"), [this, items, folder = *folder](auto done) {
      m_projects.flushDrafts();
      auto exported = std::make_shared<QList<QUrl>>();
      auto failures = std::make_shared<QStringList>();
      auto next = std::make_shared<std::function<void(size_t)>>();
      *next = [this, items, folder, exported, failures, next, done](size_t index) {
        if (index == items.size()) {
          if (!exported->isEmpty()) m_neighbours.reveal(*exported);
          refresh();
          const auto error = failures->isEmpty() ? std::nullopt : std::optional(failures->join(QStringLiteral("\n\n")));
          const auto finish = done;
          *next = nullptr;
          return finish(error);
        }
        const CaptureLibraryItem item = items[index];
        resolveURL(item, [this, item, folder, exported, failures, next, index](Result<QUrl> source) {
          if (!source) {
            *failures << item.name + QStringLiteral(": ") + source.errorMessage();
            return (*next)(index + 1);
          }
          FutureContinuation::whenReady(QtConcurrent::run(m_files.get(), [source = *source, name = item.name, folder] { return CaptureLibraryFiles::exportFile(source, name, folder); }), this, [this, item, exported, failures, next, index](const Result<QUrl> &copied) {
                if (copied) {
                  *exported << *copied;
                  if (item.isVideo) m_shelf.dismissVideo(item.targetURL());
                } else {
                  *failures << item.name + QStringLiteral(": ") + copied.errorMessage();
                }
                (*next)(index + 1);
              });
        });
      };
      (*next)(0);
    });
  });
}

void CaptureLibraryModel::rename() {
  if (!m_renamingItem) return;
  const QString name = m_renameText.trimmed();
  if (name.isEmpty()) return;
  const CaptureLibraryItem item = *m_renamingItem;
  if (item.isVideo && item.session) {
    const Result<void> renamed = m_projects.setDisplayName(*item.session, name);
    if (!renamed) setErrorMessage(actionsTr("%1 could not be renamed: %2").arg(item.name, renamed.errorMessage()));
    m_projects.reloadProjects();
  } else if (!item.historyIDs.isEmpty()) {
    m_history.renameRecord(*item.historyIDs.constBegin(), name);
  }
  setRenamingItem(std::nullopt);
  refresh();
}

void CaptureLibraryModel::movePendingItemsToTrash() {
  std::vector<CaptureLibraryItem> items = m_pendingTrash;
  setPendingTrash({});
  if (items.empty()) return;
  // Confirmed while another operation runs: it waits for that one to end.
  if (m_operationTitle) {
    m_queuedTrash.insert(m_queuedTrash.end(), items.begin(), items.end());
    return;
  }
  trashItems(std::move(items));
}

void CaptureLibraryModel::trashItems(std::vector<CaptureLibraryItem> items) {
  run(actionsTr("Moving to Trash…"), [this, items = std::move(items)](auto done) {
    m_neighbours.dismissQuickLook();
    auto removedHistory = std::make_shared<QSet<QUuid>>();
    auto removedItems = std::make_shared<QSet<QString>>();
    auto failures = std::make_shared<QStringList>();
    auto next = std::make_shared<std::function<void(size_t)>>();
    *next = [this, items, removedHistory, removedItems, failures, next, done](size_t index) {
      if (index == items.size()) {
        if (!removedHistory->isEmpty()) m_history.forgetTrashedRecords(*removedHistory);
        setSelection(m_selection - *removedItems);
        m_projects.reloadProjects();
        refresh();
        const auto error = failures->isEmpty() ? std::nullopt : std::optional(failures->join(QStringLiteral("\n\n")));
        const auto finish = done;
        *next = nullptr;
        return finish(error);
      }
      const CaptureLibraryItem item = items[index];
      if (CaptureLibraryOpenEditors::isEditing(item.targetURL())) {
        *failures << actionsTr("%1: close its editor before moving it to Trash.").arg(item.name);
        return (*next)(index + 1);
      }
      FutureContinuation::whenReady(QtConcurrent::run(m_files.get(), [item] { return CaptureLibraryFiles::trash(item); }), this, [this, item, removedHistory, removedItems, failures, next, index](const Result<void> &trashed) {
            if (!trashed) {
              *failures << item.name + QStringLiteral(": ") + trashed.errorMessage();
            } else {
              removedHistory->unite(item.historyIDs);
              removedItems->insert(item.id);
              if (item.isVideo && item.session) m_shelf.dismissRecording(*item.session);
              else m_shelf.dismissImage(standardizedURL(item.fileURL));
            }
            (*next)(index + 1);
          });
    };
    (*next)(0);
  });
}
