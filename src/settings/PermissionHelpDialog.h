#pragma once

#include "settings/model/SettingsPermissions.h"

#include <QString>

class QWidget;

// Where another system would open its privacy settings, this dialog says what
// to change on a Linux desktop for the permission to work.
namespace PermissionHelpDialog {

[[nodiscard]] QString title(PermissionHelpTopic topic);
[[nodiscard]] QString text(PermissionHelpTopic topic);
// Shows the help for `topic` over `parent`; returns at once. While a help is
// open it takes the new topic and comes forward: there is never a second.
void show(PermissionHelpTopic topic, QWidget *parent);

}  // namespace PermissionHelpDialog
