#pragma once

#include "app/MenuDesktop.h"

// The tray menu's clipboard, file manager and alert, as the desktop has them.
class SystemMenuDesktop final : public MenuDesktop {
public:
  void copyText(const QString &text) override;
  bool openFolder(const QUrl &folder) override;
  void showOpenScreenshotsFolderError(const QString &directory, const std::optional<QString> &errorDescription) override;
};
