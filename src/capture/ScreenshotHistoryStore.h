#pragma once

#include "capture/CaptureSource.h"
#include "capture/ScreenshotFileError.h"
#include "capture/ScreenshotHistoryItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <optional>

struct RecordingSession;

// The capture history: the "History" folder of still captures, the list of
// records (newest first) and its file "history.json", all under one root folder
// (the application support folder for the shared store). The only writer of
// the file; every change rewrites it whole. Nothing here throws or shows
// anything: failures go to the console.
// Thread-safety: GUI thread only.
class ScreenshotHistoryStore final : public QObject {
  Q_OBJECT
public:
  // The store of the application support folder, loaded on first use.
  static ScreenshotHistoryStore &shared();

  // A store over `rootDirectory`; reads its file at once.
  explicit ScreenshotHistoryStore(QString rootDirectory, QObject *parent = nullptr);

  // $XDG_DATA_HOME/Glimmora.
  [[nodiscard]] static QString applicationSupportDirectory();
  // "<name>.base.<ext>" (or "<name>.base" without extension) beside the display image.
  [[nodiscard]] static QUrl baseImageURL(const QUrl &displayURL);
  // The annotation sidecar: the display image's name with ".glimmora" appended.
  [[nodiscard]] static QUrl sidecarURL(const QUrl &displayURL);

  [[nodiscard]] QString rootDirectory() const { return m_root; }
  [[nodiscard]] QString historyDirectory() const;
  [[nodiscard]] QString historyFilePath() const;
  // Where records that could not be decoded are kept before the file is rewritten.
  [[nodiscard]] QString recoveryFilePath() const;
  // Recording project folders; the only place a deletion removes a folder from.
  [[nodiscard]] QString recordingsDirectory() const;

  [[nodiscard]] const QList<ScreenshotHistoryItem> &items() const { return m_items; }
  // The first five records.
  [[nodiscard]] QList<ScreenshotHistoryItem> recentItems() const { return m_items.mid(0, 5); }
  [[nodiscard]] QUrl url(const ScreenshotHistoryItem &item) const;
  // True when the file lies in the "History" folder (by path components).
  [[nodiscard]] bool isInHistory(const QUrl &file) const;

  // Copies a still capture into the History folder under a new dated name and
  // records it (text captures with their text). A source in the private
  // temporary folder is removed once copied. Returns the stored file, or the
  // source when the import failed.
  QUrl importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                        const std::optional<QString> &capturedText);

  // Records a finished recording once; returns the project's movie. Size and
  // duration come from the manifest, else from the movie's header (read here,
  // synchronously: a header read, no decoding).
  QUrl importRecordingSession(const RecordingSession &session);

  void setPageURL(const QUrl &file, const QString &pageURL);
  // Trims white space; an empty name clears the display name.
  void rename(const QUuid &id, const QString &name);
  // Deletes the record standing for the file, with its files; false without one.
  bool deleteItem(const QUrl &file);
  // Removes the record's files (image, base image and sidecar; or a recording's
  // project folder when it lies in the Recordings folder) and every record with its id.
  void deleteItem(const ScreenshotHistoryItem &item);
  // Forgets the records of a project; touches no file.
  void deleteRecordingSession(const RecordingSession &session);
  // Forgets records whose files the library moved to the Trash; touches no file.
  void removeTrashedItems(const QSet<QUuid> &ids);

  // A recording's project folder for its movie; any other file as given.
  [[nodiscard]] QUrl editorURL(const QUrl &file) const;

  // Re-reads the file: records whose files vanished drop out, newest first.
  void load();

  // Replaces the display image with the rendering, keeps the unedited image as
  // its base image and writes the sidecar, all in one transaction; marks the
  // record edited. An image from outside the history is imported first.
  // `document` is the annotation document; its "baseImageFileName" is set here.
  // Returns the display image now holding the rendering.
  Result<QUrl> commitAnnotations(const QUrl &displayURL, const QUrl &baseURL, const QUrl &renderedURL,
                                               const QJsonObject &document);
  // Puts the base image back as the display image and removes base and sidecar.
  Result<QUrl> removeAnnotations(const QUrl &displayURL);


Q_SIGNALS:
  // The list changed: a record added, changed or removed, or a new list loaded.
  void itemsChanged();

private:
  void setItems(QList<ScreenshotHistoryItem> items);
  void save();
  [[nodiscard]] qsizetype indexOfFile(const QUrl &file) const;
  [[nodiscard]] qsizetype indexOfFileName(const QString &fileName) const;
  void removeFiles(const ScreenshotHistoryItem &item);
  void updateAfterEdit(const QUrl &displayURL, bool hasEdits);

  QString m_root;
  QList<ScreenshotHistoryItem> m_items;
  // The file on disk could not be read: it is moved aside before it is rewritten.
  bool m_fileNeedsSettingAside = false;
  // Records of the file that could not be decoded, kept before the next save.
  QJsonArray m_undecodableRecords;
};
