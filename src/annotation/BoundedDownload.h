#pragma once

#include "platform/Result.h"

#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QObject;
class QTemporaryFile;

// One GET of a file from outside (a wallpaper pack, a photo, a thumbnail),
// streamed into a new file in the private temporary folder rather than held
// in memory. Only https is followed, redirects included (plain http only to
// this machine, where nothing leaves it, for tests). The download is
// abandoned as soon as the announced or the received length passes the
// limit, and refused when the body is shorter or longer than announced, so
// a cut-off answer never passes for a whole file. The temporary file is
// removed with the last copy of the result.
// Thread-safety: GUI thread; `done` runs there, later, never inside get().
namespace BoundedDownload {

enum class Error { refusedAddress, transport, tooLarge, truncated, storage };

struct Downloaded {
  // The HTTP status of the answer.
  int httpStatus = 0;
  // The whole body, rewound; null when the status lies outside 200 to 299
  // (such a body is not kept).
  std::shared_ptr<QTemporaryFile> file;
};

struct Options {
  qint64 maximumBytes = 0;
  int timeoutMs = 60'000;
};

// https with a host, or http to a loopback address.
[[nodiscard]] bool isAllowedAddress(const QUrl &url);

// Nothing is called once `context` is gone; the transfer then stops.
void get(QNetworkAccessManager &network, const QUrl &url, const Options &options, QObject *context,
         std::function<void(Result<Downloaded>)> done);

}  // namespace BoundedDownload
