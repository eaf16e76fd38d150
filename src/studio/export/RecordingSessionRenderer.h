#pragma once

#include "platform/Result.h"
#include "recording/RecordingSession.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/document/RecordingEditDocument.h"

#include <QJsonObject>
#include <QUrl>

#include <optional>

// The final video of a recording project built from its stored documents
// alone, outside the Studio, for the shelf and the library: which file to
// hand out, the exporter configuration of the project, and the render with
// the installation of its result and render stamp. Reads the folder afresh on
// every call and caches nothing.
// Thread-safety: any thread; a render blocks its thread until it has ended.
namespace RecordingSessionRenderer {

enum class RenderError { missingCameraTrack = 1 };

// "The camera recording does not contain a readable video track."
[[nodiscard]] QString description(RenderError error);

// What a project's deliverable depends on, read from its folder.
struct Plan {
  // A camera movie, a synthesized pointer or an edit: something a render adds.
  bool rendersAtAll = false;
  // The edit ("edit.draft.json" when it decodes, else "edit.json").
  std::optional<RecordingEditDocument> document;
  // Every file the render reads besides the edit, with its size and time, so
  // that a changed recording, narration or picture makes the video stale.
  QJsonObject inputs;

  [[nodiscard]] std::optional<QJsonObject> documentJson() const;
};

[[nodiscard]] Plan plan(const RecordingSession &session);
// The file to hand out without rendering: "screen.mov" when a render would
// add nothing, the final video while its stamp matches the edit and the
// inputs (the edits compared as `documents` reads them); none when a render
// is needed.
[[nodiscard]] std::optional<QUrl> deliverableWithoutRender(const RecordingSession &session, const Plan &plan,
                                                           const EditDocumentNormalizer &documents);
// The exporter configuration of the project, made as the Studio's export
// makes it for the same edit (narration included); the size is the
// manifest's, else the screen movie's.
[[nodiscard]] Result<RecordingStudioExporter::Configuration> makeConfiguration(
    const RecordingSession &session, const std::optional<RecordingEditDocument> &document);
// The deliverable, rendered when needed: the configuration, the export, and
// the installation as the final video with its stamp. The rendered file is
// removed when it cannot be installed.
[[nodiscard]] Result<QUrl> ensureDeliverable(const RecordingSession &session, const EditDocumentNormalizer &documents,
                                             RecordingStudioExporter &exporter,
                                             const RecordingStudioExporter::Progress &progress,
                                             const std::shared_ptr<RecordingStudioExporter::CancelFlag> &cancel);

}  // namespace RecordingSessionRenderer
