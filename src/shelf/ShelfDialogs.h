#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// What the user answered to a failed save into the export folder.
enum class SaveFailureChoice { chooseAnotherLocation, retry, cancel };

// The save panel of a card.
struct SavePanelRequest {
  QString title;
  QString suggestedFileName;
  // Name filters in the order offered, for example "PNG image (*.png)".
  QStringList nameFilters;
};

// The dialogs the shelf asks the user through. Each shows itself and returns
// at once; an answer arrives later through its callback. GUI thread.
class ShelfDialogs {
public:
  virtual ~ShelfDialogs() = default;

  // Asks what to do after a save into the export folder failed with `error`.
  virtual void presentSaveFailure(const Failure &error, std::function<void(SaveFailureChoice)> answer) = 0;
  // Asks where to save; `done` gets the chosen file, or nothing when cancelled.
  virtual void chooseSaveLocation(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done) = 0;
  // Tells the user that something failed, with what failed and an optional reassurance.
  virtual void presentFailure(const QString &message, const Failure &error, const std::optional<QString> &detail) = 0;
};
