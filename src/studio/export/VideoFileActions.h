#pragma once

#include "platform/Result.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

// Hands finished movie files to the user.
class VideoFileActions {
public:
  virtual ~VideoFileActions() = default;
  // Copies `source` into the export folder of the settings (created when
  // missing) under a name that is not taken, derived from `suggestedFileName`
  // (else the source's name with "mov"), converting the container when the
  // name's extension asks for the other one; gives the saved file. The source
  // is left in place; a failure leaves no partial file.
  [[nodiscard]] virtual QFuture<Result<QUrl>> saveToDefaultLocation(const QUrl &source,
                                                                   const std::optional<QString> &suggestedFileName) = 0;
};
