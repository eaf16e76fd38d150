#pragma once

#include <QString>

#include <optional>

// One running application per data folder: an exclusive lock (flock) on the
// file ".instance.lock" in the folder, held for the life of the object (the
// kernel lets go of it however the process ends). The file names the
// holder's process id, so that a later launch can find the holder.
class DataFolderLock final {
public:
  enum class State {
    acquired,       // this process holds the folder
    heldByAnother,  // another process does; holderProcessID() may name it
    failed,         // the lock file could not be opened or locked; errorString() says why
  };

  static inline const QString kFileName = QStringLiteral(".instance.lock");

  explicit DataFolderLock(QString folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock &) = delete;
  DataFolderLock &operator=(const DataFolderLock &) = delete;

  // Tries once, without waiting; the folder is created when missing.
  State acquire();

  [[nodiscard]] QString folder() const { return m_folder; }
  // The process id the lock file names (the holder's, once it has written it).
  [[nodiscard]] std::optional<qint64> holderProcessID() const;
  // Why the folder could not be locked, as a sentence without its full stop.
  [[nodiscard]] QString errorString() const { return m_error; }

private:
  QString m_folder;
  int m_fd = -1;
  bool m_held = false;
  QString m_error;
};
