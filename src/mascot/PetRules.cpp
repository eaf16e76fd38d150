#include "PetRules.h"

#include "mascot/PoboPoses.h"

#include <QCoreApplication>

namespace PetRules {

namespace {

const QString kSurprised = QStringLiteral("surpreso");

std::optional<QString> knownPose(const std::optional<QString> &requested) {
  if (requested && PoboPoses::info(*requested)) return requested;
  return std::nullopt;
}

PoboDot dotOfPose(const QString &pose) { return pose == kSurprised ? PoboDot::gray : PoboDot::green; }

}  // namespace

PetLook base(const PetState &state) {
  if (state.recording && state.paused) return {QStringLiteral("normal"), PoboDot::gray, 0};
  if (state.recording) return {QStringLiteral("correndo"), PoboDot::red, state.inward};
  if (state.task && *state.task == QLatin1String("gif")) return {QStringLiteral("laptop"), PoboDot::green, 0};
  if (state.task) return {QStringLiteral("pensando"), PoboDot::green, 0};
  if (state.indexing) return {QStringLiteral("pensando"), PoboDot::green, 0};
  if (state.asleep) return {QStringLiteral("dormindo"), PoboDot::green, 0};
  if (state.docked && !state.popped) return {QStringLiteral("giro34"), PoboDot::green, -1};
  if (state.lookDir != 0) return {QStringLiteral("giro34"), PoboDot::green, state.lookDir};
  if (state.blink) return {QStringLiteral("piscando"), PoboDot::green, 0};
  return {QStringLiteral("normal"), PoboDot::green, 0};
}

std::optional<PetReaction> reaction(NoticeKind kind, bool reading, const std::optional<QString> &requested) {
  if (const std::optional<QString> pose = knownPose(requested))
    return PetReaction{*pose, dotOfPose(*pose), true, *pose == QLatin1String("celebrando") ? 2200 : 1800};
  if (isErrorNotice(kind)) return PetReaction{kSurprised, PoboDot::gray, false, 3600};
  if (kind == NoticeKind::success) return PetReaction{QStringLiteral("feliz"), PoboDot::green, true, 1500};
  if (reading) return PetReaction{QStringLiteral("lupa"), PoboDot::green, false, 1500};
  return std::nullopt;
}

PetLook pillLook(NoticeKind kind, const std::optional<QString> &requested) {
  if (const std::optional<QString> pose = knownPose(requested)) return {*pose, dotOfPose(*pose), 0};
  if (isErrorNotice(kind)) return {kSurprised, PoboDot::gray, 0};
  if (kind == NoticeKind::success) return {QStringLiteral("feliz"), PoboDot::green, 0};
  return {QStringLiteral("normal"), PoboDot::green, 0};
}

QStringList tips(const QString &textShortcut, const QString &panelShortcut) {
  auto tr = [](const char *text) { return QCoreApplication::translate("PetRules", text); };
  return {tr("%1 copies the text in an area of the screen.").arg(textShortcut),
          tr("Drag an image onto me to open it in the editor."), tr("Esc cancels the recording countdown."),
          tr("%1 opens the side panel.").arg(panelShortcut)};
}

}  // namespace PetRules
