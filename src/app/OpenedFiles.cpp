#include "OpenedFiles.h"

#include "capture/ScreenshotHistoryImport.h"
#include "platform/ScreenshotImageLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace OpenedFiles {

namespace {

QString openedTr(const char *text) { return QCoreApplication::translate("OpenedFiles", text); }

// The type the extension names is an image type (the name says nothing of the bytes).
bool hasImageExtension(const QString &path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return false;
  const QStringList ancestors = type.allAncestors();
  return type.name().startsWith(QLatin1String("image/")) ||
         std::any_of(ancestors.cbegin(), ancestors.cend(),
                     [](const QString &ancestor) { return ancestor.startsWith(QLatin1String("image/")); });
}

}  // namespace

std::optional<QString> readableImage(const QUrl &url) {
  if (!url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  if (!hasImageExtension(path)) return std::nullopt;
  // Followed through links; what the link names must be a file itself.
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > ScreenshotHistoryImport::kMaxBytes)
    return std::nullopt;
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonical.isEmpty() || !ScreenshotImageLoader::boundedImageSize(QUrl::fromLocalFile(canonical))) return std::nullopt;
  return canonical;
}

Plan plan(const QList<std::optional<QString>> &images, const std::function<bool(const QString &)> &isOpen, int maxEditors) {
  Plan result;
  QSet<QString> seen;
  for (int index = 0; index < images.size(); ++index) {
    const std::optional<QString> &image = images[index];
    if (!image) {
      ++result.refused;
      continue;
    }
    if (seen.contains(*image)) continue;
    seen.insert(*image);
    if (isOpen(*image))
      result.raised.append(index);
    else if (result.imports.size() < maxEditors)
      result.imports.append(index);
    else
      ++result.leftOut;
  }
  return result;
}

std::optional<Notice> notice(const Plan &plan, int maxEditors) {
  if (plan.leftOut == 0 && plan.refused == 0) return std::nullopt;
  const QString refusedSentence = plan.refused == 1 ? openedTr("1 file isn't an image I can read.")
                                                    : openedTr("%1 files aren't images I can read.").arg(plan.refused);
  Notice notice;
  notice.kind = NoticeKind::warning;
  notice.important = true;
  notice.seconds = 6.0;
  if (plan.leftOut > 0) {
    notice.title = plan.leftOut == 1 ? openedTr("I left 1 image unopened.")
                                     : openedTr("I left %1 images unopened.").arg(plan.leftOut);
    QString detail = openedTr("I open %1 at a time.").arg(maxEditors);
    if (plan.refused > 0) detail += QLatin1Char(' ') + refusedSentence;
    notice.detail = detail;
  } else {
    notice.title = plan.refused == 1 ? openedTr("I couldn't open 1 file.") : openedTr("I couldn't open %1 files.").arg(plan.refused);
    notice.detail = plan.refused == 1 ? openedTr("It isn't an image I can read.") : openedTr("They aren't images I can read.");
  }
  return notice;
}

}  // namespace OpenedFiles
