#pragma once

#include "platform/Result.h"

#include <QString>

#include <optional>

class QMessageBox;

// The application's standard modal alert for a failure the user must see.
namespace FailureAlert {

// A failure of this kind is a cancellation: the user asked for it, and it is never reported.
enum class Kind { cancelled };

// The informative text: the detail (when given), one space, the failure's message.
[[nodiscard]] QString informativeText(const Failure &failure, const std::optional<QString> &detail);

// Brings the application forward and shows a modal warning alert with
// `message`, the informative text and one "OK" button; returns at once (the
// alert runs no loop of its own and closes itself when dismissed). Shows
// nothing for a cancellation. All texts are shown as plain text. GUI thread.
void present(const QString &message, const Failure &failure, const std::optional<QString> &detail = std::nullopt);

// Gives a message box the application's warning symbol in place of the
// style's stock one.
void useWarningSymbol(QMessageBox &box);

}  // namespace FailureAlert
