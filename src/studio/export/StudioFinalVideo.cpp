#include "StudioFinalVideo.h"

#include "platform/AtomicFile.h"
#include "platform/JsonReader.h"
#include "recording/CaptureManifest.h"
#include "recording/EditDocumentNormalizer.h"
#include "recording/RecordingSession.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kCurrentLayoutVersion = 1;

const QStringList &exportAspectPresets() {
  static const QStringList presets{QStringLiteral("original"), QStringLiteral("wide16x9"),
                                   QStringLiteral("vertical9x16"), QStringLiteral("square"),
                                   QStringLiteral("portrait4x5")};
  return presets;
}

// What "render.json" says: the document the video was rendered from and,
// for a stamp (not a bare legacy document), the layout version.
struct StoredRender {
  std::optional<QJsonObject> document;
  std::optional<qint64> layoutVersion;
  std::optional<QJsonObject> inputs;
  bool isStamp = false;
};

StoredRender readRender(const QString &path, const EditDocumentNormalizer &documents) {
  StoredRender stored;
  const auto bytes = CaptureManifest::readFile(path);
  if (!bytes) return stored;
  const auto object = CaptureManifest::decodeDocument(*bytes);
  if (!object) return stored;
  JsonReader reader;
  if (object->contains(QStringLiteral("layoutVersion"))) {
    const auto version = reader.integer(*object, QStringLiteral("layoutVersion"), QString());
    std::optional<QJsonObject> document;
    bool decodes = version.has_value();
    if (decodes && !JsonReader::isAbsent(*object, QStringLiteral("document"))) {
      const QJsonValue value = object->value(QStringLiteral("document"));
      document = value.isObject() ? documents.normalized(value.toObject()) : std::nullopt;
      decodes = document.has_value();
    }
    if (decodes) {
      stored.isStamp = true;
      stored.layoutVersion = version;
      stored.document = document;
      if (const QJsonValue inputs = object->value(QStringLiteral("inputs")); inputs.isObject())
        stored.inputs = inputs.toObject();
      return stored;
    }
  }
  // An older project: the bare edit document the video was rendered from.
  stored.document = documents.normalized(*object);
  return stored;
}

bool namesNonOriginalPreset(const QJsonObject &document) {
  const QJsonValue aspect = document.value(QStringLiteral("exportAspect"));
  return aspect.isString() && exportAspectPresets().contains(aspect.toString()) &&
         aspect.toString() != QStringLiteral("original");
}

}  // namespace

namespace StudioFinalVideo {

std::optional<QUrl> freshFinalURL(const RecordingSession &session, const EditDocumentNormalizer &documents,
                                  const std::optional<QJsonObject> &document, const std::optional<QJsonObject> &inputs) {
  const auto existing = session.existingFinalURL();
  if (!existing) return std::nullopt;
  const StoredRender stored = readRender(session.filePath(kRenderStamp), documents);
  if (inputs && stored.inputs != inputs) return std::nullopt;
  const std::optional<QJsonObject> given = document ? documents.normalized(*document) : std::nullopt;
  if (!(given && namesNonOriginalPreset(*given)) &&
      !(stored.isStamp && stored.layoutVersion == kCurrentLayoutVersion))
    return std::nullopt;
  if (given.has_value() == stored.document.has_value() && (!given || *given == *stored.document)) return existing;
  if (!given || !stored.document) return std::nullopt;
  // Only the container changed: the existing video still serves.
  QJsonObject candidate = *given;
  const QString settingsKey = QStringLiteral("exportSettings");
  const QString containerKey = QStringLiteral("container");
  if (candidate.value(settingsKey).isObject()) {
    QJsonObject settings = candidate.value(settingsKey).toObject();
    const QJsonValue storedContainer = stored.document->value(settingsKey).toObject().value(containerKey);
    if (storedContainer.isUndefined() || storedContainer.isNull())
      settings.remove(containerKey);
    else
      settings.insert(containerKey, storedContainer);
    candidate.insert(settingsKey, settings);
  }
  if (candidate == *stored.document) return existing;
  return std::nullopt;
}

Result<QUrl> installFinalVideo(const RecordingSession &session, const QUrl &rendered,
                               const std::optional<QJsonObject> &document, const std::optional<QJsonObject> &inputs) {
  const QString source = rendered.toLocalFile();
  const VideoExportContainer container =
      videoExportContainer(QFileInfo(source).suffix()).value_or(VideoExportContainer::mov);
  const QUrl target = session.finalURL(container);
  // The stamp vouches for the video beside it: it goes before the video changes.
  QFile::remove(session.filePath(kRenderStamp));
  // Synced before it is renamed: a crash then cannot leave a short movie in the old one's place.
  if (auto placed = AtomicFile::place(source, target.toLocalFile()); !placed) return placed.error();
  const auto other = container == VideoExportContainer::mov ? VideoExportContainer::mp4 : VideoExportContainer::mov;
  QFile::remove(session.finalURL(other).toLocalFile());
  writeRenderStamp(session, document, inputs);
  return target;
}

void writeRenderStamp(const RecordingSession &session, const std::optional<QJsonObject> &document,
                      const std::optional<QJsonObject> &inputs) {
  QJsonObject stamp{{QStringLiteral("layoutVersion"), kCurrentLayoutVersion}};
  if (document) stamp.insert(QStringLiteral("document"), *document);
  if (inputs) stamp.insert(QStringLiteral("inputs"), *inputs);
  [[maybe_unused]] const auto written = CaptureManifest::writeDocument(session.filePath(kRenderStamp), stamp);
}

void removeFinalVideos(const RecordingSession &session) {
  QFile::remove(session.finalURL(VideoExportContainer::mov).toLocalFile());
  QFile::remove(session.finalURL(VideoExportContainer::mp4).toLocalFile());
  QFile::remove(session.filePath(kRenderStamp));
}

}  // namespace StudioFinalVideo
