#pragma once

#include "studio/export/VideoFileActions.h"

class UserDefaults;

// Saves movies into the export folder of the settings: a plain copy, or the
// packets re-wrapped when the name asks for the other container. The file is
// written beside its final name and renamed into place.
class ExportFolderVideoFileActions final : public VideoFileActions {
public:
  explicit ExportFolderVideoFileActions(UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] QFuture<Result<QUrl>> saveToDefaultLocation(const QUrl &source,
                                                           const std::optional<QString> &suggestedFileName) override;

  // The same on the calling thread, into `folder`.
  [[nodiscard]] static Result<QUrl> saveInto(const QString &folder, const QUrl &source,
                                             const std::optional<QString> &suggestedFileName);

private:
  UserDefaults &m_defaults;
};
