#pragma once

#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

// What the registry asks of a Studio editor model; the model implements it.
class StudioProjectEditor {
public:
  virtual ~StudioProjectEditor() = default;
  // The project folder the editor was opened for; fixed for its life.
  [[nodiscard]] virtual QUrl sessionURL() const = 0;
  [[nodiscard]] virtual bool isLoaded() const = 0;
  [[nodiscard]] virtual bool hasUnsavedChanges() const = 0;
  // Cancels the pending debounced draft save, if any.
  virtual void cancelPendingDraftSave() = 0;
  // Writes the draft now (or removes one equal to the saved edit); gives the
  // reason when the draft could not be written.
  virtual Result<void> writeDraftNow() = 0;
  // The project's name as the user knows it, for messages.
  [[nodiscard]] virtual QString projectDisplayName() const = 0;
};

// The live Studio editors, held weakly: is a project open and loaded, write
// every draft now, how many hold unsaved changes. The application holds one
// and hands it to the Studio and to what asks before quitting. GUI thread only.
class StudioProjectRegistry final : public QObject {
  Q_OBJECT
public:
  explicit StudioProjectRegistry(QObject *parent = nullptr);

  // `model` is a QObject that implements StudioProjectEditor; one entry per object.
  void registerEditor(QObject *model);
  void unregisterEditor(QObject *model);

  // A live, loaded editor opened on that folder (paths compared after
  // resolving ".", "..", repeated or trailing separators and symbolic links).
  [[nodiscard]] bool hasLoadedEditor(const QUrl &folder) const;
  // Every live editor writes its draft now, its pending save cancelled; gives
  // the names of the projects whose draft could not be written.
  QStringList flushDrafts();
  [[nodiscard]] int unsavedProjectCount() const;

private:
  struct Entry {
    const QObject *identity = nullptr;
    QPointer<QObject> model;
  };
  [[nodiscard]] QList<StudioProjectEditor *> liveEditors() const;

  QList<Entry> m_entries;
};
