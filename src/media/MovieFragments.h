#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

// The top-level layout of a movie written in fragments, as recordings are
// ("ftyp", "moov", then one "moof" + "mdat" pair per fragment): how much of
// the file is whole. A writer stopped part-way (a full disk, a crash) leaves
// a last fragment cut short, which no player can use; cutting it off leaves a
// movie that plays to its end. Read from the boxes' headers alone.
// Thread-safety: reentrant.
struct MovieFragments {
  // The file starts with "ftyp" and holds a whole "moov": a movie's header.
  bool hasHeader = false;
  // The file starts with "ftyp" and ends before its "moov" is whole: the
  // writer stopped while it wrote the header, so no picture or sound is in it.
  bool headerCutShort = false;
  // Fragments whose "moof" and "mdat" are both whole.
  int completeFragments = 0;
  // Bytes up to the end of the last whole box that leaves no fragment half-made.
  qint64 completeBytes = 0;
  qint64 fileBytes = 0;

  [[nodiscard]] bool hasPartialTail() const { return completeBytes < fileBytes; }
  bool operator==(const MovieFragments &) const = default;

  // Nothing for a file that cannot be read or is no regular file.
  [[nodiscard]] static std::optional<MovieFragments> inspect(const QString &path);
  // Cuts a partial last fragment off a movie that has its header; a movie
  // without a header, or whole, stays as it is. Gives the layout after.
  [[nodiscard]] static Result<MovieFragments> trimPartialTail(const QString &path);
};
