#include "CaptureLibraryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kExportNameBytes = 255;
constexpr int kExportCounterLimit = 9999;

QString filesTr(const char *text) { return QCoreApplication::translate("CaptureLibraryFiles", text); }

QString cleanFilePath(const QUrl &url) { return QDir::cleanPath(url.toLocalFile()); }

QHash<QString, int> &openEditorURLs() {
  static QHash<QString, int> urls;
  return urls;
}

// Cuts whole characters off the end until the UTF-8 fits.
QString fittedToBytes(QString text, int bytes) {
  while (!text.isEmpty() && text.toUtf8().size() > bytes) {
    qsizetype cut = text.size() - 1;
    if (cut > 0 && text.at(cut).isLowSurrogate()) --cut;
    text.truncate(cut);
  }
  return text;
}

// Moves back a file the Trash holds and forgets its entry there.
void restoreFromTrash(const QString &original, const QString &inTrash) {
  if (!QFile::rename(inTrash, original)) return;
  const QFileInfo trashed(inTrash);
  QFile::remove(trashed.dir().absoluteFilePath(QStringLiteral("../info/") + trashed.fileName() + QStringLiteral(".trashinfo")));
}

}  // namespace

namespace CaptureLibraryFiles {

QString sidecarPath(const QString &imagePath) { return imagePath + QStringLiteral(".glimmora"); }

QString baseImagePath(const QString &imagePath) {
  const QFileInfo info(imagePath);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
  return info.dir().filePath(stem + QStringLiteral(".base") + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
}

QString exportBaseName(const QString &displayName, const QString &extension) {
  QString safe;
  safe.reserve(displayName.size());
  for (const QChar c : displayName) {
    const bool control = c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029);
    safe.append(c == QLatin1Char('/') || c == QLatin1Char(':') || control ? QLatin1Char('-') : c);
  }
  const QString ownExtension = QFileInfo(safe).suffix();
  QString base = ownExtension.toLower() == extension.toLower() && !safe.endsWith(QLatin1Char('.'))
                     ? (ownExtension.isEmpty() ? safe : safe.chopped(ownExtension.size() + 1))
                     : safe;
  // A leading dot would hide the file.
  while (base.startsWith(QLatin1Char('.'))) base.remove(0, 1);
  const int reserved = int((extension.isEmpty() ? 0 : extension.toUtf8().size() + 1) + QByteArray(" 9999").size());
  base = fittedToBytes(base, kExportNameBytes - reserved).trimmed();
  if (base.isEmpty()) base = QStringLiteral("Capture");
  return base;
}

Result<QUrl> exportFile(const QUrl &source, const QString &displayName, const QString &folder) {
  const QString extension = QFileInfo(source.toLocalFile()).suffix();
  const QString base = exportBaseName(displayName, extension);
  const QString dot = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
  const QDir directory(folder);
  QString destination = directory.filePath(base + dot);
  if (QFileInfo::exists(destination)) {
    destination.clear();
    for (int number = 1; number <= kExportCounterLimit; ++number) {
      const QString candidate = directory.filePath(base + QLatin1Char(' ') + QString::number(number) + dot);
      if (!QFileInfo::exists(candidate)) {
        destination = candidate;
        break;
      }
    }
    if (destination.isEmpty())
      return Result<QUrl>::failure(filesTr("The file “%1” couldn’t be saved because a file with the same name already exists.").arg(base + dot));
  }
  QFile file(source.toLocalFile());
  if (!file.copy(destination))
    return Result<QUrl>::failure(filesTr("The file “%1” couldn’t be copied.").arg(QFileInfo(source.toLocalFile()).fileName()),
                                 file.errorString());
  return QUrl::fromLocalFile(destination);
}

Result<QString> moveToTrash(const QString &path) {
  // On success the file object names the file's place in the Trash.
  QFile file(path);
  if (!file.moveToTrash())
    return Result<QString>::failure(filesTr("“%1” couldn’t be moved to the Trash.").arg(QFileInfo(path).fileName()), file.errorString());
  return file.fileName();
}

Result<void> trash(const CaptureLibraryItem &item, const TrashMover &move) {
  QStringList paths{cleanFilePath(item.targetURL())};
  if (!item.session && !item.isVideo) {
    paths << sidecarPath(paths.first()) << baseImagePath(paths.first());
  }
  std::vector<std::pair<QString, QString>> moved;
  for (const QString &path : paths) {
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) continue;
    const Result<QString> inTrash = move(path);
    if (!inTrash) {
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) restoreFromTrash(it->first, it->second);
      return inTrash.error();
    }
    if (!inTrash->isEmpty()) moved.emplace_back(path, *inTrash);
  }
  return Result<void>::success();
}

}  // namespace CaptureLibraryFiles

namespace CaptureLibraryOpenEditors {

void add(const QUrl &url) { ++openEditorURLs()[cleanFilePath(url)]; }

void remove(const QUrl &url) {
  auto &urls = openEditorURLs();
  const auto it = urls.find(cleanFilePath(url));
  if (it == urls.end()) return;
  if (*it <= 1) urls.erase(it);
  else --*it;
}

bool contains(const QUrl &url) {
  const QString path = cleanFilePath(url);
  for (auto it = openEditorURLs().constBegin(); it != openEditorURLs().constEnd(); ++it)
    if (it.key() == path || it.key().startsWith(path + QLatin1Char('/'))) return true;
  return false;
}

bool isEditing(const QUrl &url) {
  if (contains(url)) return true;
  const QString path = cleanFilePath(url);
  for (auto it = openEditorURLs().constBegin(); it != openEditorURLs().constEnd(); ++it)
    if (path.startsWith(it.key() + QLatin1Char('/'))) return true;
  return false;
}

}  // namespace CaptureLibraryOpenEditors
