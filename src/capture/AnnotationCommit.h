#pragma once

#include "capture/ScreenshotFileError.h"

#include <QJsonObject>
#include <QUrl>

// The file side of committing and reverting an annotated capture. An annotated
// capture is three files side by side: the display image (after an edit the
// flattened rendering), its base image (the unedited pixels) and its sidecar
// (the annotation document as compact JSON). They change only together, in one
// ScreenshotEditFileTransaction. The history store owns the records and calls
// these for captures in its History folder.
namespace AnnotationCommit {

// Replaces the display image with `rendered`, writes the sidecar (with its
// "baseImageFileName" set to the base image's name) and keeps the unedited
// image as the base image: the given `base` becomes the base image unless it
// is the base image already, or it is the display image while a base image exists.
Result<void> commitFiles(const QUrl &displayURL, const QUrl &baseURL, const QUrl &renderedURL,
                                 const QJsonObject &document);

// Puts the base image back as the display image and removes the base image and
// the sidecar; `noSuchFile` when there is no base image.
Result<void> revertFiles(const QUrl &displayURL);

}  // namespace AnnotationCommit
