#pragma once

#include <QStringList>

class AppActivationPolicy;
class AppRecording;
class CaptureCoordinator;
class CaptureShelfPresenter;
struct PoboEnvironment;

// Names every collaborator of the long-lived objects that the application
// left unbound, as "Owner.member"; empty once the graph is complete. The
// members that may stay empty say so where they are declared and are not
// listed here.
namespace CollaboratorCheck {

// `pobo` is what the application hands the mascot host.
[[nodiscard]] QStringList unbound(const PoboEnvironment &pobo);
// The same for the capture roads; the shelf's editor openers are proven by the compiler now.
[[nodiscard]] QStringList unboundCapture(const CaptureCoordinator &coordinator, const CaptureShelfPresenter &shelfPresenter);

// The same for the recorder, its bar and the recording intents.
[[nodiscard]] QStringList unboundRecording(const AppRecording &recording);

}  // namespace CollaboratorCheck
