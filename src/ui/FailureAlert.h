#pragma once

#include <QString>

#include <optional>

class QMessageBox;

// The application's standard modal alert for a failure the user must see.
namespace FailureAlert {

// What failed, as the alert needs it: the error's description, and whether it
// was a cancellation (which the user asked for and is never reported).
struct Error {
  QString description;
  bool isCancellation = false;

  bool operator==(const Error &) const = default;
};

// The informative text: the detail (when given), one space, the description.
[[nodiscard]] QString informativeText(const Error &error, const std::optional<QString> &detail);

// Brings the application forward and shows a modal warning alert with
// `message`, the informative text and one "OK" button; returns at once (the
// alert runs no loop of its own and closes itself when dismissed). Shows
// nothing for a cancellation. All texts are shown as plain text. GUI thread.
void present(const QString &message, const Error &error, const std::optional<QString> &detail = std::nullopt);

// Gives a message box the application's warning symbol in place of the
// style's stock one.
void useWarningSymbol(QMessageBox &box);

}  // namespace FailureAlert
