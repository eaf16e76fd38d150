#include "StudioProjectRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A folder reached through a link and through its own path is one project:
// links are resolved; a folder that cannot be resolved (gone meanwhile) keeps
// its clean path.
QString projectPath(const QUrl &url) {
  const QString clean = QDir::cleanPath(url.toLocalFile());
  const QString canonical = QFileInfo(clean).canonicalFilePath();
  return canonical.isEmpty() ? clean : canonical;
}

}  // namespace

StudioProjectRegistry::StudioProjectRegistry(QObject *parent) : QObject(parent) {}

void StudioProjectRegistry::registerEditor(QObject *model) {
  if (!model || !dynamic_cast<StudioProjectEditor *>(model)) return;
  for (Entry &entry : m_entries) {
    if (entry.identity == model) {
      entry.model = model;
      return;
    }
  }
  m_entries.append(Entry{model, model});
}

void StudioProjectRegistry::unregisterEditor(QObject *model) {
  m_entries.removeIf([model](const Entry &entry) { return entry.identity == model; });
}

QList<StudioProjectEditor *> StudioProjectRegistry::liveEditors() const {
  QList<StudioProjectEditor *> editors;
  for (const Entry &entry : m_entries)
    if (auto *editor = dynamic_cast<StudioProjectEditor *>(entry.model.data())) editors.append(editor);
  return editors;
}

bool StudioProjectRegistry::hasLoadedEditor(const QUrl &folder) const {
  const QString path = projectPath(folder);
  for (StudioProjectEditor *editor : liveEditors())
    if (editor->isLoaded() && projectPath(editor->sessionURL()) == path) return true;
  return false;
}

QStringList StudioProjectRegistry::flushDrafts() {
  QStringList failed;
  for (StudioProjectEditor *editor : liveEditors()) {
    editor->cancelPendingDraftSave();
    if (!editor->writeDraftNow()) failed.append(editor->projectDisplayName());
  }
  return failed;
}

int StudioProjectRegistry::unsavedProjectCount() const {
  int count = 0;
  for (StudioProjectEditor *editor : liveEditors())
    if (editor->hasUnsavedChanges()) ++count;
  return count;
}
