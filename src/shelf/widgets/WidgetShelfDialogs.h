#pragma once

#include "shelf/ShelfDialogs.h"

// The shelf's dialogs as windows of their own: the alert after a failed save,
// the save panel and the failure alert. None waits in a loop of its own.
class WidgetShelfDialogs final : public ShelfDialogs {
public:
  void presentSaveFailure(const Failure &error, std::function<void(SaveFailureChoice)> answer) override;
  void chooseSaveLocation(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done) override;
  void presentFailure(const QString &message, const Failure &error, const std::optional<QString> &detail) override;
};
