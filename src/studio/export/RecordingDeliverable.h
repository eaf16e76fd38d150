#pragma once

#include "platform/Result.h"
#include "studio/exportsettings/RecordingStudioExporter.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <QUrl>

#include <memory>

class DockExportProgressCoordinator;
class EditDocumentNormalizer;

// What the shelf and the library hand out for a recording: outside a
// recording project the file itself; in one, the project's final video as
// its edit stands now, rendered (with the launcher showing its progress) when
// the stamped video is missing or stale. Requests for a project whose render
// is running share that render.
// GUI thread; renders run on threads of its own, which the destructor cancels
// and waits for.
class RecordingDeliverable final : public QObject {
  Q_OBJECT
public:
  RecordingDeliverable(RecordingStudioExporter &exporter, DockExportProgressCoordinator &dockProgress,
                       const EditDocumentNormalizer &documents, QObject *parent = nullptr);
  ~RecordingDeliverable() override;

  // Whether handing out `url` takes a render now (so that a card can show
  // "Preparing" first). Reads the project folder.
  [[nodiscard]] bool needsRender(const QUrl &url) const;
  // The file to hand out for `url`.
  [[nodiscard]] QFuture<Result<QUrl>> resolve(const QUrl &url);
  // How many projects are rendering now.
  [[nodiscard]] int runningRenders() const { return int(m_renders.size()); }

private:
  struct Render {
    QFuture<Result<QUrl>> future;
    std::shared_ptr<RecordingStudioExporter::CancelFlag> cancel;
  };

  RecordingStudioExporter &m_exporter;
  DockExportProgressCoordinator &m_dockProgress;
  // How the stamped edit and the current one compare; read on the render threads too.
  const EditDocumentNormalizer &m_documents;
  QThreadPool m_pool;
  QHash<QString, Render> m_renders;
};
