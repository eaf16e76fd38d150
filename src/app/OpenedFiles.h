#pragma once

#include "capture/Notices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// What becomes of the files handed to the application (opened with it, given
// to a second launch, dropped on the mascot's panel): only readable images
// open, each in one editor, and a few at a time; the user hears of the rest.
namespace OpenedFiles {

// The most editors one request opens: each costs a window and its pictures,
// and a request may name a whole folder.
inline constexpr int kMaxEditorsPerRequest = 8;

// The image a URL names, as its path with links resolved; nothing for what
// is no readable image: no local file, an extension of no image type, no
// regular file (a pipe or a device would block or never end), larger than
// the history takes, or a header that gives no picture of a size the
// application decodes. Reads the header only. Any thread.
[[nodiscard]] std::optional<QString> readableImage(const QUrl &url);

struct Plan {
  // Positions in the request, in its order.
  QList<int> imports;  // new editors
  QList<int> raised;   // images an editor shows already (or is being made for): brought forward
  int leftOut = 0;     // images beyond the bound
  int refused = 0;     // files that are no readable image
  bool operator==(const Plan &) const = default;
};

// `images`: each file of a request as readableImage() found it. `isOpen`:
// whether an editor shows that image or is being made for it. An image named
// twice in a request counts once.
[[nodiscard]] Plan plan(const QList<std::optional<QString>> &images, const std::function<bool(const QString &image)> &isOpen,
                        int maxEditors = kMaxEditorsPerRequest);

// What the user is told of a request's plan: nothing when every image opened.
[[nodiscard]] std::optional<Notice> notice(const Plan &plan, int maxEditors = kMaxEditorsPerRequest);

}  // namespace OpenedFiles
