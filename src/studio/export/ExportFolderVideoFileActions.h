#pragma once

#include "studio/export/VideoFileActions.h"

#include <QThreadPool>

class UserDefaults;

// Saves movies: into the export folder of the settings under a free name, or
// to a chosen file. A plain copy, or the packets re-wrapped when the
// destination's extension names the other container. The new file is written
// beside its final name and renamed into place, so a file already there stays
// whole until the new one is complete; a movie is never saved onto itself.
// Copies run on a pool of their own: a long one must not hold a thread of
// Qt's global pool, which painting waits on.
class ExportFolderVideoFileActions final : public VideoFileActions {
public:
  explicit ExportFolderVideoFileActions(UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] QFuture<Result<QUrl>> saveToDefaultLocation(const QUrl &source,
                                                           const std::optional<QString> &suggestedFileName) override;

  // The same on the calling thread, into `folder`: the name is reserved there
  // (created exclusively, so two saves at once never pick the same one)
  // before the movie is written over the reservation; a failure removes it.
  [[nodiscard]] static Result<QUrl> saveInto(const QString &folder, const QUrl &source,
                                             const std::optional<QString> &suggestedFileName);
  // `source` written to `destination`, converted when the extensions name the
  // two different containers. Fails, changing nothing, when both are one file.
  [[nodiscard]] static Result<void> save(const QUrl &source, const QUrl &destination);
  // Creates a new empty file `name` in `folder`, or "<base> 1.<ext>" …
  // "<base> 10000.<ext>", then "<base> <UUID>.<ext>", whichever is free first,
  // exclusively; empty when none can be created.
  [[nodiscard]] static QString reserveUniqueFile(const QString &folder, const QString &name);

private:
  UserDefaults &m_defaults;
  QThreadPool m_copying;
};
