#pragma once

#include "library/CaptureLibraryItem.h"
#include "platform/Result.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>

// The library's two file operations. Synchronous and stateless: callers run
// them on a worker thread, one item at a time.
namespace CaptureLibraryFiles {

// The file name an export takes before any number is added: "/" and ":" and
// control characters become "-", no leading ".", the file's extension once
// (in any letter case), "Capture" when nothing is left, and at most 255 bytes
// of UTF-8 with the extension and room for a " 9999" counter.
[[nodiscard]] QString exportBaseName(const QString &displayName, const QString &extension);

// Copies the file into `folder` under the display name, made unique with
// " 1" to " 9999"; returns the new file.
[[nodiscard]] Result<QUrl> exportFile(const QUrl &source, const QString &displayName, const QString &folder);

// Moves one file or folder to the Trash; gives where it went there.
using TrashMover = std::function<Result<QString>(const QString &path)>;
[[nodiscard]] Result<QString> moveToTrash(const QString &path);

// Moves the item's file (a recording's project folder) with its sidecar and
// base image to the Trash; when one move fails, the earlier ones are put back.
[[nodiscard]] Result<void> trash(const CaptureLibraryItem &item, const TrashMover &move = moveToTrash);

// The annotation sidecar and the unedited base image beside a screenshot.
[[nodiscard]] QString sidecarPath(const QString &imagePath);
[[nodiscard]] QString baseImagePath(const QString &imagePath);

}  // namespace CaptureLibraryFiles

// The files and folders open in editor windows, counted per URL.
// Thread-safety: GUI thread only.
namespace CaptureLibraryOpenEditors {

void add(const QUrl &url);
void remove(const QUrl &url);
// A registered URL equal to this one or inside it (a file of a folder).
[[nodiscard]] bool contains(const QUrl &url);
// contains(), or this URL lies inside a registered folder.
[[nodiscard]] bool isEditing(const QUrl &url);

}  // namespace CaptureLibraryOpenEditors
