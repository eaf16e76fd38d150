#pragma once

#include <QStringList>

class AppActivationPolicy;
class AppDelegate;
class AppRecording;
class CaptureLibraryIndex;
class CaptureLibraryModel;
class CaptureCoordinator;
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
// The same for the capture roads; the shelf's editor openers are proven by the compiler now.
[[nodiscard]] QStringList unboundCapture(const CaptureCoordinator &coordinator, const CaptureShelfPresenter &shelfPresenter);
// The same for the library's picture reading (as the index holds it); the window
// count's shelf is proven by the compiler now.
[[nodiscard]] QStringList unboundWindows(const CaptureLibraryIndex &index, const AppActivationPolicy &policy);

// The same for the recorder, its bar and the recording intents.
[[nodiscard]] QStringList unboundRecording(const AppRecording &recording);

}  // namespace CollaboratorCheck
