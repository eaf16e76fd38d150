#pragma once

#include <QStringList>

class AppActivationPolicy;
class AppDelegate;
class AppRecording;
class CaptureLibraryIndex;
class CaptureLibraryModel;
class CaptureShelfPresenter;
class MenuBarView;
struct PoboEnvironment;
struct SettingsContext;

// Names every collaborator of the long-lived objects that the application
// left unbound, as "Owner.member"; empty once the graph is complete. The
// members that may stay empty say so where they are declared and are not
// listed here.
namespace CollaboratorCheck {

// `pobo` is what the application hands the mascot host; `library` and `settings` are the
// application's library model and settings context.
[[nodiscard]] QStringList unbound(const AppDelegate &delegate, const MenuBarView &menu,
                                  const PoboEnvironment &pobo,
                                  const CaptureLibraryModel &library, const SettingsContext &settings);
// The same for the global keys and the shelf's editor openers.
[[nodiscard]] QStringList unboundCapture(const CaptureShelfPresenter &shelfPresenter);
// The same for the library's picture reading (as the index holds it) and the window count.
[[nodiscard]] QStringList unboundWindows(const CaptureLibraryIndex &index, const AppActivationPolicy &policy);

// The same for the camera bubble, the recording bar's panel, area selection and targeting, and the recording intents.
[[nodiscard]] QStringList unboundRecording(const AppRecording &recording);

}  // namespace CollaboratorCheck
