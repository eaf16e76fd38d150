#pragma once

#include "platform/EnumNames.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

class UserDefaults;

// The export format of still captures.
enum class ScreenshotExportFormat { png, jpeg, heic };

// Stored under "screenshotExportFormat" as its raw value.
template <>
struct EnumNames<ScreenshotExportFormat> {
  static constexpr std::array names{"png", "jpeg", "heic"};
};

// The extension of a saved file ("jpg" for JPEG).
[[nodiscard]] QString fileExtension(ScreenshotExportFormat format);
// The MIME type of the image written.
[[nodiscard]] QString mimeType(ScreenshotExportFormat format);

// The screen edge of the capture shelf, stored under "previewPosition".
enum class PreviewOverlayPosition { left, right };

template <>
struct EnumNames<PreviewOverlayPosition> {
  static constexpr std::array names{"left", "right"};
};

// Where the capture, export and library settings are stored; the panes and
// views that bind them read and write through these names.
namespace GlimmoraPreferenceKeys {
inline const QString kExportDirectoryPath = QStringLiteral("exportDirectoryPath");
inline const QString kExportFormat = QStringLiteral("exportFormat");
inline const QString kAutoCompressScreenshots = QStringLiteral("autoCompressScreenshots");
inline const QString kCompressionQuality = QStringLiteral("compressionQuality");
inline const QString kAutoSaveScreenshots = QStringLiteral("autoSaveScreenshots");
inline const QString kSaveButtonUsesConfiguredFolder = QStringLiteral("saveButtonUsesConfiguredFolder");
inline const QString kPreviewPosition = QStringLiteral("previewPosition");
inline const QString kCaptureWindowShadow = QStringLiteral("captureWindowShadow");
inline const QString kLibraryAnalyzeCaptures = QStringLiteral("libraryAnalyzeCaptures");
inline const QString kLibraryAutoSortSince = QStringLiteral("libraryAutoSortSince");
inline const QString kAnnotationStartingTool = QStringLiteral("annotationStartingTool");
inline const QString kCaptureDelaySeconds = QStringLiteral("captureDelaySeconds");
inline const QString kPlaySounds = QStringLiteral("playSounds");
inline const QString kSavesCapturedTexts = QStringLiteral("savesCapturedTexts");
inline const QString kTrimFullscreenMenuBar = QStringLiteral("trimFullscreenMenuBar");
inline const QString kLowResolutionEditorPreview = QStringLiteral("lowResolutionEditorPreview");
inline const QString kPreviewCloseAfterDragging = QStringLiteral("previewCloseAfterDragging");
inline const QString kRevealExportInFinder = QStringLiteral("revealExportInFinder");
// Whether the tray icon shows; true when nothing is stored.
inline const QString kShowMenuBarIcon = QStringLiteral("showMenuBarIcon");
// The countdown before a recording, in seconds; the recording bar's picker sets it.
inline const QString kRecordingStartDelaySeconds = QStringLiteral("recordingStartDelaySeconds");
}  // namespace GlimmoraPreferenceKeys

// Typed readers of the capture, export and library settings with their
// defaults. Each reads afresh on every call; callable from any thread.
namespace GlimmoraPreferences {

// "exportDirectoryPath" when present and not empty, else defaultExportDirectory().
[[nodiscard]] QString exportDirectory(const UserDefaults &defaults);
// The user's pictures folder with "Glimmora" appended.
[[nodiscard]] QString defaultExportDirectory();
// A stored "libraryAutoSortSince" greater than 0; otherwise now, which is stored.
[[nodiscard]] QDateTime libraryAutoSortSince(UserDefaults &defaults);
[[nodiscard]] bool lowResolutionEditorPreview(const UserDefaults &defaults);
[[nodiscard]] ScreenshotExportFormat exportFormat(const UserDefaults &defaults);
// 0.1 ... 1.0; 0.8 when nothing or no number is stored.
[[nodiscard]] double compressionQuality(const UserDefaults &defaults);
[[nodiscard]] bool trimFullscreenMenuBar(const UserDefaults &defaults);
[[nodiscard]] bool playSounds(const UserDefaults &defaults);
[[nodiscard]] bool savesCapturedTexts(const UserDefaults &defaults);
[[nodiscard]] bool saveButtonUsesConfiguredFolder(const UserDefaults &defaults);
[[nodiscard]] bool previewCloseAfterDragging(const UserDefaults &defaults);
[[nodiscard]] bool revealExportInFinder(const UserDefaults &defaults);
[[nodiscard]] bool libraryAnalyzeCaptures(const UserDefaults &defaults);
// Left only when "previewPosition" holds exactly "left".
[[nodiscard]] PreviewOverlayPosition previewPosition(const UserDefaults &defaults);

}  // namespace GlimmoraPreferences
