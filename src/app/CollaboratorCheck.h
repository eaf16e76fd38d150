#pragma once

#include <QStringList>

struct PoboEnvironment;

// Names every collaborator of the long-lived objects that the application
// left unbound, as "Owner.member"; empty once the graph is complete. The
// members that may stay empty say so where they are declared and are not
// listed here.
namespace CollaboratorCheck {

// `pobo` is what the application hands the mascot host.
[[nodiscard]] QStringList unbound(const PoboEnvironment &pobo);

}  // namespace CollaboratorCheck
