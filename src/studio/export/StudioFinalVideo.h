#pragma once

#include "platform/Result.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

class EditDocumentNormalizer;
struct RecordingSession;

// A project's final video and the stamp beside it ("render.json") that says
// what it was rendered from: the Studio's export writes them, its editor
// keeps them only while they match the edit. Reads the folder anew on every
// call. Any thread.
namespace StudioFinalVideo {

inline const QString kRenderStamp = QStringLiteral("render.json");

// The existing final video when it was rendered from `document` (the edit
// the caller would render now; none when the project has no edit document)
// and, when `inputs` is given, from inputs that the stamp records equal
// (what the render read besides the edit: files with their sizes and times).
// Both documents are compared as `documents` reads them.
[[nodiscard]] std::optional<QUrl> freshFinalURL(const RecordingSession &session, const EditDocumentNormalizer &documents,
                                                const std::optional<QJsonObject> &document,
                                                const std::optional<QJsonObject> &inputs = std::nullopt);
// Moves a rendered movie into place as the final video and stamps it with
// the document (and the inputs) it was rendered from. The old stamp goes
// first, so that a failure part-way never leaves a stamp that vouches for
// another video.
[[nodiscard]] Result<QUrl> installFinalVideo(const RecordingSession &session, const QUrl &rendered,
                                             const std::optional<QJsonObject> &document,
                                             const std::optional<QJsonObject> &inputs = std::nullopt);
void writeRenderStamp(const RecordingSession &session, const std::optional<QJsonObject> &document,
                      const std::optional<QJsonObject> &inputs = std::nullopt);
// Both final videos and the stamp go.
void removeFinalVideos(const RecordingSession &session);

}  // namespace StudioFinalVideo
