#pragma once

#include "recording/RecordingSession.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

struct RecordingProjectSummary {
  RecordingSession session;
  QString displayName;
  bool hasUnsavedDraft = false;
};

// The list of recording projects, newest first.
class RecordingProjectStore final : public QObject {
  Q_OBJECT
public:
  static RecordingProjectStore &shared();

  [[nodiscard]] const QList<RecordingProjectSummary> &projects() const { return m_projects; }
  [[nodiscard]] QList<RecordingProjectSummary> recentProjects() const { return m_projects.mid(0, 8); }
  void reload();

Q_SIGNALS:
  void projectsChanged();

private:
  QList<RecordingProjectSummary> m_projects;
};

// Opens a recording project in the Studio through the handler the application installs.
class RecordingProjectOpener final : public QObject {
  Q_OBJECT
public:
  static RecordingProjectOpener &shared();
  std::function<void(const QUrl &)> openHandler;
};

// The registry of open Studio editors.
class StudioProjectRegistry final : public QObject {
  Q_OBJECT
public:
  static StudioProjectRegistry &shared();

  void flushDrafts() {}
  [[nodiscard]] bool hasLoadedEditor(const QUrl &) const { return false; }
  [[nodiscard]] int unsavedProjectCount() const { return 0; }
};

namespace RecordingRecoveryCoordinator {
// Finds interrupted recordings and brings them back; returns at once.
void recoverInterruptedRecordings();
}
