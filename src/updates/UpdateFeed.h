#pragma once

#include "platform/Result.h"
#include "updates/UpdateRefusal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

struct UpdaterConfiguration;

// One release of the feed: its version, notes, the package for one
// architecture with its size and Ed25519 signature, and the page about it.
struct UpdateFeedEntry {
  QString version;
  std::optional<QString> notes;
  std::optional<QString> notesFormat;
  std::optional<QUrl> notesUrl;
  QString architecture;
  QUrl packageUrl;
  qint64 size = 0;
  QByteArray signature;
  bool critical = false;
  std::optional<QUrl> infoPage;

  // Tolerates missing and mistyped fields; the checks come in UpdateFeed::choose.
  [[nodiscard]] static UpdateFeedEntry fromJson(const QJsonObject &object);
  bool operator==(const UpdateFeedEntry &) const = default;
};

// The update feed: a JSON object {"schemaVersion": 1, "releases": [...]}.
struct UpdateFeed {
  std::vector<UpdateFeedEntry> releases;

  // Fails when the document is not a JSON object with a "releases" list.
  [[nodiscard]] static Result<UpdateFeed> fromJson(const QByteArray &document);

  // What a check makes of the feed for one running copy.
  struct Choice {
    enum class Kind {
      newer,        // `entry` is the newest release above the running version
      none,         // nothing newer
      unsupported,  // newer releases exist, none for this architecture
      invalid,      // the newest release for this architecture fails a check
    };
    Kind kind = Kind::none;
    std::optional<UpdateFeedEntry> entry;
    QString problem;
    // Which check an invalid release failed.
    UpdateRefusal refusal = UpdateRefusal::unusableSize;
  };
  // Only releases strictly newer than the running version count, and of those
  // only the newest for this architecture ("all" fits every one). That one
  // must name its package over an accepted address, with a positive size
  // within bounds and a 64-byte signature; its notes and information pages
  // are dropped when their addresses are not accepted.
  [[nodiscard]] Choice choose(const UpdaterConfiguration &configuration) const;
};
