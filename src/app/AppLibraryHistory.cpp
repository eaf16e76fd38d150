#include "AppLibraryHistory.h"

#include "capture/ScreenshotHistoryStore.h"
#include "library/widgets/CaptureLibraryHookup.h"

// The store's list is shared, not copied, here: the scan makes the records on its own thread.
CaptureLibraryHistory AppLibraryHistory::history() const { return CaptureLibraryHookup::deferredHistoryOf(m_store); }

QString AppLibraryHistory::historyDirectory() const { return m_store.historyDirectory(); }

QString AppLibraryHistory::recordingsDirectory() const { return m_store.recordingsDirectory(); }

void AppLibraryHistory::renameRecord(const QUuid &id, const QString &name) { m_store.rename(id, name); }

void AppLibraryHistory::forgetTrashedRecords(const QSet<QUuid> &ids) { m_store.removeTrashedItems(ids); }
