#pragma once

#include <QString>
#include <QUrl>

// Where exports are rendered before the Studio saves them into the export
// folder: "StudioExports" in the application's private temporary folder,
// which the application sweeps at launch, so a render that was never saved
// does not outlive the run that made it.
namespace StudioExportFiles {

// Empty when no private temporary folder can be made.
[[nodiscard]] QString temporaryFolder();
// A new file name there: a new upper-case UUID with the extension; the folder
// is created; empty when it cannot be.
[[nodiscard]] QUrl temporaryOutputURL(const QString &extension);

}  // namespace StudioExportFiles
