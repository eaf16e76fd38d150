#pragma once

#include <memory>

class EditDocumentNormalizer;
class QThreadPool;
class RecordingAudioExporter;
class RecordingDeliverable;
class RecordingStudioExporter;
class ShelfRecordings;
struct StudioExportServices;

// The exporters of the Studio, the headless render of recording projects and
// the services around a finished export (launcher progress, the
// notification that reveals the file, saving into the export folder), built
// once by the application. It gives the shelf and the library their handling
// of recordings: what they copy, save and drag is the project's fresh final
// video, rendered first when needed.
class AppStudioExport final {
public:
  // The launch's sweep of the export folder runs on `jobs`.
  AppStudioExport(const EditDocumentNormalizer &documents, QThreadPool &jobs);
  ~AppStudioExport();
  AppStudioExport(const AppStudioExport &) = delete;
  AppStudioExport &operator=(const AppStudioExport &) = delete;

  [[nodiscard]] const StudioExportServices &services() const;
  [[nodiscard]] RecordingStudioExporter &exporter() const;
  [[nodiscard]] RecordingAudioExporter &audioExporter() const;
  [[nodiscard]] RecordingDeliverable &deliverable() const;
  // The mean progress of the running exports, as the launcher icon shows it;
  // 0 while none runs.
  [[nodiscard]] double runningExportProgress() const;

  // The shelf's handling of recording movies.
  [[nodiscard]] ShelfRecordings &shelfRecordings() const;

private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};
