#include "AnnotationCommit.h"

#include "capture/ScreenshotEditFileTransaction.h"
#include "capture/ScreenshotHistoryStore.h"
#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AnnotationCommit {

namespace {

QString standardized(const QUrl &url) { return QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath()); }

bool exists(const QUrl &url) { return QFileInfo::exists(url.toLocalFile()); }

// The encoded sidecar in a new file of the private temporary folder.
Result<QString> writeTemporarySidecar(const QByteArray &bytes) {
  const Result<QString> path = AppPaths::createTemporaryFile(QStringLiteral("annotation"), QStringLiteral(".glimmora"));
  if (!path) return ScreenshotFileError::fileSystem(path.errorMessage());
  QFile file(*path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate) ||
      file.write(bytes) != bytes.size() || !file.flush()) {
    const QString reason = file.errorString();
    file.close();
    QFile::remove(*path);
    return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(*path, reason));
  }
  return *path;
}

}  // namespace

Result<void> commitFiles(const QUrl &displayURL, const QUrl &baseURL, const QUrl &renderedURL,
                                 const QJsonObject &document) {
  const QUrl baseImage = ScreenshotHistoryStore::baseImageURL(displayURL);
  QList<ScreenshotEditFileTransaction::Replacement> replacements;
  if (standardized(baseURL) != standardized(baseImage) &&
      (standardized(baseURL) != standardized(displayURL) || !exists(baseImage)))
    replacements.append({baseURL, baseImage});

  QJsonObject sidecar = document;
  sidecar.insert(QStringLiteral("baseImageFileName"), baseImage.fileName());
  const auto bytes = JsonCoding::encode(sidecar);
  if (!bytes) {
    Failure failure = ScreenshotFileError::writeUnknown(ScreenshotHistoryStore::sidecarURL(displayURL).toLocalFile());
    failure.cause = bytes.errorMessage();
    return failure;
  }
  const auto temporary = writeTemporarySidecar(*bytes);
  if (!temporary) return temporary.error();

  replacements.append({renderedURL, displayURL});
  replacements.append({QUrl::fromLocalFile(temporary.value()), ScreenshotHistoryStore::sidecarURL(displayURL)});
  const Result<void> status = ScreenshotEditFileTransaction::apply(replacements, {});
  QFile::remove(temporary.value());
  return status;
}

Result<void> revertFiles(const QUrl &displayURL) {
  const QUrl baseImage = ScreenshotHistoryStore::baseImageURL(displayURL);
  if (!exists(baseImage)) return ScreenshotFileError::noSuchFile(baseImage.toLocalFile());
  return ScreenshotEditFileTransaction::apply({{baseImage, displayURL}},
                                              {baseImage, ScreenshotHistoryStore::sidecarURL(displayURL)});
}

}  // namespace AnnotationCommit
