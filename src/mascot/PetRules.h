#pragma once

#include "capture/Notices.h"
#include "mascot/PetLook.h"
#include "mascot/PetState.h"

#include <QString>
#include <QStringList>

#include <optional>

// The pure rules of the mascot's appearance: the resting look of a state, the
// reaction to a notice, the picture of the notice pill and the tips. Pose
// names are compared exactly.
namespace PetRules {

// The first matching row wins: a recording outranks every job, a job
// outranks indexing, and all of them outrank sleep.
[[nodiscard]] PetLook base(const PetState &state);

// A requested pose that is in the catalogue overrides the kind's default.
// Info notices react only when they are about reading.
[[nodiscard]] std::optional<PetReaction> reaction(NoticeKind kind, bool reading, const std::optional<QString> &requested);

[[nodiscard]] PetLook pillLook(NoticeKind kind, const std::optional<QString> &requested);

// The four tips, localised, with the two shortcut labels put in.
[[nodiscard]] QStringList tips(const QString &textShortcut, const QString &panelShortcut);

}  // namespace PetRules
