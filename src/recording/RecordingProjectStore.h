#pragma once

#include "recording/StudioProjectRegistry.h"
#include "recording/RecordingRecoveryCoordinator.h"
#include "recording/RecordingSession.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// One row of the project list.
struct RecordingProjectSummary {
  RecordingSession session;
  QString displayName;
  // From the manifest; else the folder's creation date; else the distant past.
  QDateTime createdAt;
  double duration = 0;
  QSizeF pixelSize;
  bool isSaved = false;  // "edit.json" exists
  bool hasUnsavedDraft = false;
  qint64 sizeOnDisk = 0;  // allocated bytes of everything inside the folder
  std::optional<QDateTime> lastOpenedAt;

  bool operator==(const RecordingProjectSummary &) const = default;

  [[nodiscard]] QUrl id() const { return session.directoryURL; }
  // The last opening, else the creation: what orders the list.
  [[nodiscard]] QDateTime sortDate() const { return lastOpenedAt.value_or(createdAt); }

  // Reads one folder, its edit documents as `documents` reads them; stops the
  // size walk early once `cancelled` is set.
  [[nodiscard]] static RecordingProjectSummary summarize(const RecordingSession &session,
                                                         const EditDocumentNormalizer &documents,
                                                         const std::atomic<bool> *cancelled = nullptr);
  [[nodiscard]] static qint64 allocatedSize(const QString &folder, const std::atomic<bool> *cancelled = nullptr);
  [[nodiscard]] static QDateTime distantPast();
  // Newest sort date first; equal dates keep their order.
  [[nodiscard]] static QList<RecordingProjectSummary> sorted(QList<RecordingProjectSummary> rows);
};

// The list of recording projects, newest first. Rebuilt, never edited in
// place: a reload reads every folder off the GUI thread and publishes the
// rows at once; a newer reload makes the older one stop and publish nothing.
// GUI thread only.
class RecordingProjectStore final : public QObject {
  Q_OBJECT
public:
  explicit RecordingProjectStore(const EditDocumentNormalizer &documents, QObject *parent = nullptr);
  ~RecordingProjectStore() override;

  [[nodiscard]] const QList<RecordingProjectSummary> &projects() const { return m_projects; }
  [[nodiscard]] QList<RecordingProjectSummary> recentProjects() const { return m_projects.mid(0, 8); }
  void reload();

Q_SIGNALS:
  // At once, whenever a reload is asked for.
  void reloadRequested();
  // Only when the rows differ from the ones before.
  void projectsChanged();

private:
  void publish(QList<RecordingProjectSummary> rows);

  const EditDocumentNormalizer &m_documents;
  QList<RecordingProjectSummary> m_projects;
  std::shared_ptr<std::atomic<bool>> m_reloadCancelled;
  // Reads the folders; awaited on destruction.
  std::unique_ptr<QThreadPool> m_work;
};
