#pragma once

// What the settings and welcome windows reach beside them, as fakes that
// record what they were asked and answer as the test set.
#include "settings/SettingsDesktop.h"
#include "settings/SettingsNeighbours.h"
#include "settings/SettingsWindowCount.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

// Permission help, the folder picker, the opener and the launch-at-login
// entry; the picker and the opener answer at once.
class FakeSettingsDesktop final : public SettingsDesktop {
public:
  void openPermissionHelp(PermissionHelpTopic topic, QWidget *) override { helpShown << topicName(topic); }
  void chooseFolder(QWidget *, const QString &start, std::function<void(std::optional<QString>)> done) override {
    chooserStarts << start;
    done(chosenFolder);
  }
  void openUrl(const QUrl &url, QObject *, std::function<void(bool)> done) override {
    openedUrls << url;
    done(opens);
  }
  [[nodiscard]] Result<void> setLaunchAtLogin(bool enabled) override {
    launchRequests.push_back(enabled);
    if (launchFailure) return Failure(*launchFailure);
    launchStatus = enabled ? LaunchAtLoginStatus::enabled : LaunchAtLoginStatus::disabled;
    return Result<void>::success();
  }
  [[nodiscard]] LaunchAtLoginStatus launchAtLoginStatus() const override { return launchStatus; }

  static QString topicName(PermissionHelpTopic topic) {
    switch (topic) {
    case PermissionHelpTopic::screenRecording: return QStringLiteral("screenRecording");
    case PermissionHelpTopic::microphone: return QStringLiteral("microphone");
    case PermissionHelpTopic::camera: return QStringLiteral("camera");
    case PermissionHelpTopic::inputMonitoring: return QStringLiteral("inputMonitoring");
    }
    return {};
  }

  QStringList helpShown;
  QStringList chooserStarts;
  // What every folder picker answers; none cancels.
  std::optional<QString> chosenFolder;
  QList<QUrl> openedUrls;
  bool opens = true;  // whether a browser or viewer takes what is opened
  std::vector<bool> launchRequests;
  // The reason every launch-at-login change fails with; none lets it work.
  std::optional<QString> launchFailure;
  LaunchAtLoginStatus launchStatus = LaunchAtLoginStatus::disabled;
};

// The hand-offs above the settings and the window count, counted; the
// General pane gets the mascot group `mascotSection` makes, none while it is empty.
class FakeSettingsNeighbours final : public SettingsNeighbours, public SettingsWindowCount {
public:
  void showLibrary(std::optional<CaptureLibraryFilter> filter) override { libraryShows.push_back(filter); }
  void showWelcomeAgain() override { ++welcomeShows; }
  void resyncLibraryIndex() override { ++indexSyncs; }
  [[nodiscard]] QWidget *makeMascotSection() override { return mascotSection ? mascotSection() : nullptr; }
  void enterRegularPolicy() override { ++policyEnters; }
  void leaveRegularPolicy() override { ++policyLeaves; }

  std::function<QWidget *()> mascotSection;
  std::vector<std::optional<CaptureLibraryFilter>> libraryShows;
  int welcomeShows = 0;
  int indexSyncs = 0;
  int policyEnters = 0;
  int policyLeaves = 0;
};

}  // namespace testsupport
