#pragma once

#include "studio/export/VideoFileActions.h"

#include <QDateTime>
#include <QThreadPool>

class UserDefaults;

// Saves movies: into the export folder of the settings under a free name, or
// to a chosen file. A plain copy, or the packets re-wrapped when the
// destination's extension names the other container. The new file is written
// beside its final name and put in place only when whole, so no name ever
// holds part of a movie and a file already there stays whole; a movie is
// never saved onto itself.
// Copies run on a pool of their own: a long one must not hold a thread of
// Qt's global pool, which painting waits on.
class ExportFolderVideoFileActions final : public VideoFileActions {
public:
  // What names a save under way in the export folder: ".<name>" followed by
  // this and eight letters or digits.
  static constexpr const char *kPartialMarker = ".glimmora-partial-";

  explicit ExportFolderVideoFileActions(UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] QFuture<Result<QUrl>> saveToDefaultLocation(const QUrl &source,
                                                           const std::optional<QString> &suggestedFileName) override;

  // The same on the calling thread, into `folder`: the movie is written whole
  // under a hidden name created exclusively, then given the first free name
  // of `name`, "<base> 1.<ext>" … "<base> 10000.<ext>", "<base> <UUID>.<ext>"
  // without ever replacing a file (so two saves at once never share one). A
  // failure names its cause, leaves nothing behind and is logged.
  [[nodiscard]] static Result<QUrl> saveInto(const QString &folder, const QUrl &source,
                                             const std::optional<QString> &suggestedFileName);
  // `source` written to `destination`, converted when the extensions name the
  // two different containers. Fails, changing nothing, when both are one file.
  [[nodiscard]] static Result<void> save(const QUrl &source, const QUrl &destination);
  // Removes the unfinished saves in `folder` (regular files of this user
  // named as saveInto names them) last changed before `startedAt`, so that
  // one still being written by a running save stays; how many went.
  static int sweepInterruptedSaves(const QString &folder, const QDateTime &startedAt);
  // Whether `fileName` is the hidden name of a save under way.
  [[nodiscard]] static bool isPartialName(const QString &fileName);

private:
  UserDefaults &m_defaults;
  QThreadPool m_copying;
};
