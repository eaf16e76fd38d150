#pragma once

#include "capture/ScreenshotFileError.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// Changes several files of one capture as one step: each new file is put in
// place and each listed file removed, or, when a step fails, every file is put
// back as it was. The files all lie in one folder; a hidden staging folder
// ".glimmora-save-<UUID>" beside them holds the new copies and the backups.
class ScreenshotEditFileTransaction {
public:
  // `source` is copied (never moved) to take the place of `destination`.
  struct Replacement {
    QUrl source;
    QUrl destination;
  };

  // The file-system steps. Tests replace one to make it fail.
  struct FileOperations {
    // Copies a file to a path where nothing is.
    std::function<Result<void>(const QString &from, const QString &to)> copy;
    // Moves a file to a path where nothing is, in the same folder tree.
    std::function<Result<void>(const QString &from, const QString &to)> move;
    // Puts a file in place of an existing one in one atomic step.
    std::function<Result<void>(const QString &from, const QString &to)> replace;
    std::function<Result<void>(const QString &path)> remove;

    [[nodiscard]] static FileOperations system();
  };

  // Performs the whole change or restores the previous files. Returns the
  // failure that stopped it; when the restore was incomplete as well, a
  // `notRestored` error naming the staging folder, which is then kept.
  static Result<void> apply(const QList<Replacement> &replacements, const QList<QUrl> &removing,
                                    const FileOperations &operations = FileOperations::system());
};
