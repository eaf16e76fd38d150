#pragma once

#include <QStringList>

class AppDelegate;
class MenuBarView;

// Names every collaborator of the long-lived objects that the application
// left unbound, as "Owner.member"; empty once the graph is complete. The
// members that may stay empty say so where they are declared and are not
// listed here.
namespace CollaboratorCheck {

[[nodiscard]] QStringList unbound(const AppDelegate &delegate, const MenuBarView &menu);

}  // namespace CollaboratorCheck
