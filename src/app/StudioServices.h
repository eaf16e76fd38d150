#pragma once

#include "studio/model/RecordingStudioServices.h"

#include "annotation/widgets/AnnotationEditorCollaborators.h"

#include <memory>

class AppStudioExport;
class CaptureShelf;
class ScreenshotHistoryStore;

// The long-lived services every Studio window's model works with, built once
// by the application: the project registry and list, the saved styles, the
// movie probe, the transcriber, the exporters and what surrounds an export,
// the shelf, history and Trash, the failure alert and the delays. The
// exporters and what surrounds an export are the application's own, shared
// with the shelf and the library.
class StudioServices final {
public:
  // `background` is shared with the annotation windows.
  StudioServices(AppStudioExport &exports, ScreenshotHistoryStore &history, CaptureShelf &shelf,
                 StudioProjectRegistry &studioProjects, RecordingProjectStore &projects,
                 const EditDocumentNormalizer &editDocuments, const AnnotationBackgroundPickerCollaborators &background);
  ~StudioServices();
  StudioServices(const StudioServices &) = delete;
  StudioServices &operator=(const StudioServices &) = delete;

  [[nodiscard]] const RecordingStudioServices &services() const { return *m_services; }

private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
  std::unique_ptr<RecordingStudioServices> m_services;
};
