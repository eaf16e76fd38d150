#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where the application keeps its files. Folders are created on demand.
namespace AppPaths {

// $XDG_DATA_HOME/Glimmora: the history, recordings, index and wallpapers.
QString applicationSupportDirectory();
// $XDG_CONFIG_HOME/Glimmora: the settings file.
QString configDirectory();
// The user's pictures folder (not created).
QString picturesDirectory();
// The user's home folder.
QString homeDirectory();

// A folder of this user only (mode 0700) for this data folder's instance:
// "$XDG_RUNTIME_DIR/Glimmora/<key>" (see dataFolderKey), or, without a usable
// runtime folder (set, ours, closed to others), "<cache>/Glimmora/Temporary/<key>".
// Every level is claimed as ours: a folder of that name that is not (another
// owner, a symbolic link, not a folder) is never used, so no other local user
// can block captures or read them by making names in a shared folder first.
// Empty when no private folder can be made.
QString temporaryDirectory();

// "<cache>/Glimmora/<key>" for `dataFolder`, or its folder `subfolder`,
// private likewise: for what must outlive a logout (the runtime folder does
// not). Empty when it cannot be made.
QString privateCacheDirectory(const QString &dataFolder, const QString &subfolder = {});

// A short name standing for a data folder (from its resolved path), so that
// instances on different data folders keep apart what they leave behind.
QString dataFolderKey(const QString &dataFolder);

// Creates a new empty file (mode 0600) in `directory`, failing rather than
// reusing an existing name. `baseName` and `extension` are used as given when
// that name is free, else " 2", " 3"... is inserted before the extension.
// Returns the path, or why none was made.
Result<QString> createExclusiveFile(const QString &directory, const QString &baseName, const QString &extension);

// Same, with a random suffix in place of the counter: "<prefix>-XXXXXX<suffix>".
Result<QString> createTemporaryFile(const QString &prefix, const QString &suffix);

// Removes what earlier runs left in the private temporary folder, except the
// entries named in `kept`.
void sweepTemporaryDirectory(const QStringList &kept = {});

// True when `path` lies inside `folder` where the file system puts it: both
// are made absolute and their symbolic links resolved (as far as they exist;
// the missing rest is taken as written), then compared by path components.
// So a link inside the folder that leads out of it does not count, nor does a
// sibling whose name merely starts with the folder's name, nor the folder itself.
bool isInside(const QString &path, const QString &folder);

// `path` made absolute with its existing part's symbolic links, "." and ".."
// resolved as the file system resolves them; the part that does not exist yet
// is cleaned as text.
QString resolvedPath(const QString &path);

// A file name read from a document: no separator, not "." or "..", not empty.
bool isBareFileName(const QString &name);

}  // namespace AppPaths
