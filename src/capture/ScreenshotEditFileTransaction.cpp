#include "ScreenshotEditFileTransaction.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

namespace {

bool exists(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// The staged copy is synced before it takes the name: a crash just after
// cannot leave a short file in the old one's place. `from` stays on a
// failure, for the roll-back.
Result<void> placeFile(const QString &from, const QString &to) {
  if (const Result<void> placed = AtomicFile::place(from, to); !placed)
    return Failure(QStringLiteral("%1 → %2: %3").arg(from, to, placed.errorMessage()));
  return Result<void>::success();
}

// Removes the staging folder when the operation ends, unless told to keep it.
class StagingFolder {
public:
  explicit StagingFolder(QString path) : m_path(std::move(path)) {}
  ~StagingFolder() {
    if (!m_keep) QDir(m_path).removeRecursively();
  }
  StagingFolder(const StagingFolder &) = delete;
  StagingFolder &operator=(const StagingFolder &) = delete;

  [[nodiscard]] QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }
  [[nodiscard]] const QString &path() const { return m_path; }
  void keep() { m_keep = true; }

private:
  QString m_path;
  bool m_keep = false;
};

}  // namespace

ScreenshotEditFileTransaction::FileOperations ScreenshotEditFileTransaction::FileOperations::system() {
  FileOperations operations;
  operations.copy = [](const QString &from, const QString &to) -> Result<void> {
    QFile source(from);
    if (source.copy(to)) return Result<void>::success();
    return Failure(QStringLiteral("%1 → %2: %3").arg(from, to, source.errorString()));
  };
  operations.move = placeFile;
  // The rename inside replaces an existing file atomically.
  operations.replace = placeFile;
  operations.remove = [](const QString &path) -> Result<void> {
    QFile file(path);
    if (file.remove()) return Result<void>::success();
    return Failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
  };
  return operations;
}

Result<void> ScreenshotEditFileTransaction::apply(const QList<Replacement> &replacements, const QList<QUrl> &removing,
                                                          const FileOperations &operations) {
  if (replacements.isEmpty() && removing.isEmpty()) return Result<void>::success();
  const QUrl anchor = replacements.isEmpty() ? removing.first() : replacements.first().destination;
  const QString folder = QFileInfo(anchor.toLocalFile()).absolutePath();
  const QString stagingName = QStringLiteral(".glimmora-save-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  if (!QDir(folder).mkdir(stagingName))
    return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create %1 in %2").arg(stagingName, folder));
  StagingFolder staging(QDir(folder).filePath(stagingName));

  // Stage the new files; nothing has changed yet.
  for (qsizetype i = 0; i < replacements.size(); ++i) {
    const Result<void> staged =
        operations.copy(replacements[i].source.toLocalFile(), staging.file(QStringLiteral("new-%1").arg(i)));
    if (!staged) return ScreenshotFileError::fileSystem(staged.errorMessage());
  }
  // Back up every target that exists.
  QList<QString> targets;
  for (const Replacement &replacement : replacements) targets.append(replacement.destination.toLocalFile());
  for (const QUrl &url : removing) targets.append(url.toLocalFile());
  QHash<QString, QString> backups;
  for (qsizetype j = 0; j < targets.size(); ++j) {
    if (!exists(targets[j])) continue;
    const QString backup = staging.file(QStringLiteral("original-%1").arg(j));
    if (const Result<void> saved = operations.copy(targets[j], backup); !saved)
      return ScreenshotFileError::fileSystem(saved.errorMessage());
    backups.insert(targets[j], backup);
  }

  QList<QString> touched;
  Result<void> step = Result<void>::success();
  for (qsizetype i = 0; i < replacements.size() && step; ++i) {
    const QString destination = targets[i];
    const QString staged = staging.file(QStringLiteral("new-%1").arg(i));
    touched.append(destination);
    step = exists(destination) ? operations.replace(staged, destination) : operations.move(staged, destination);
  }
  for (qsizetype j = replacements.size(); j < targets.size() && step; ++j) {
    if (!exists(targets[j])) continue;
    touched.append(targets[j]);
    step = operations.remove(targets[j]);
  }
  if (step) return Result<void>::success();

  // Roll back, newest change first; a restore that fails leaves its backup in
  // the staging folder, which then stays.
  const Failure firstError = ScreenshotFileError::fileSystem(step.errorMessage());
  bool complete = true;
  for (auto it = touched.crbegin(); it != touched.crend(); ++it) {
    const QString &target = *it;
    bool restored = true;
    if (const auto backup = backups.constFind(target); backup != backups.cend())
      restored = (exists(target) ? operations.replace(*backup, target) : operations.move(*backup, target)).ok();
    else if (exists(target))
      restored = operations.remove(target).ok();
    if (!restored) complete = false;
  }
  if (complete) return firstError;
  staging.keep();
  return ScreenshotFileError::notRestored(
      QCoreApplication::translate("ScreenshotEditFileTransaction",
                                  "The screenshot could not be saved or fully restored. Recovery files are kept at %1.")
          .arg(staging.path()),
      firstError.message);
}
