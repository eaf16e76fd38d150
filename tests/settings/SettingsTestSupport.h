#pragma once

// Shared by the settings tests: a probe whose answers the test sets, and a
// settings context over a store and hot keys of the test's own.
#include "capture/HotkeyManager.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsContext.h"
#include "settings/model/PermissionProbe.h"
#include "settings/model/SettingsNavigation.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/TestEnvironment.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>

namespace settingstest {

// Answers as the test says; counts what it was asked. Safe to call from the
// probe thread while the test changes the answers.
class FakePermissionProbe final : public PermissionProbe {
public:
  SettingsPermissions::Grants grantedKinds() override {
    QMutexLocker lock(&m_mutex);
    ++m_grantReads;
    return m_grants;
  }
  bool request(SettingsPermissions::Kind kind) override {
    QMutexLocker lock(&m_mutex);
    m_requests << enumName(kind);
    return m_grants.contains(kind);
  }
  bool inputMonitoringGranted() override {
    QMutexLocker lock(&m_mutex);
    ++m_inputReads;
    return m_inputMonitoring;
  }

  void setGrants(SettingsPermissions::Grants grants) {
    QMutexLocker lock(&m_mutex);
    m_grants = std::move(grants);
  }
  void setInputMonitoring(bool granted) {
    QMutexLocker lock(&m_mutex);
    m_inputMonitoring = granted;
  }
  int grantReads() {
    QMutexLocker lock(&m_mutex);
    return m_grantReads;
  }
  int inputReads() {
    QMutexLocker lock(&m_mutex);
    return m_inputReads;
  }
  QStringList requests() {
    QMutexLocker lock(&m_mutex);
    return m_requests;
  }

private:
  QMutex m_mutex;
  SettingsPermissions::Grants m_grants;
  bool m_inputMonitoring = false;
  int m_grantReads = 0;
  int m_inputReads = 0;
  QStringList m_requests;
};

// A settings context of a test's own: a fresh store, hot keys in memory, a
// fake probe, and closures that record what they were asked.
class TestSettingsContext {
public:
  TestSettingsContext()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/settings-") +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 QStringLiteral(".json")),
        probe(std::make_shared<FakePermissionProbe>()) {
    QFile::remove(defaults.filePath());
    defaults.reload();
    hotkeys = std::make_unique<HotkeyManager>(std::make_unique<testsupport::FakeGlobalHotkeys>(), defaults);
    context.defaults = &defaults;
    context.navigation = &navigation;
    context.hotkeys = hotkeys.get();
    context.probe = probe;
    context.openPermissionHelp = [this](PermissionHelpTopic topic, QWidget *) { helpShown << enumNameOf(topic); };
    context.chooseFolder = [this](QWidget *, const QString &start,
                                  const std::function<void(std::optional<QString>)> &done) {
      chooserStarts << start;
      done(chosenFolder);
    };
    context.openUrl = [this](const QUrl &url, QObject *, const std::function<void(bool)> &done) {
      openedUrls << url;
      done(opens);
    };
    context.showLibrary = [this](std::optional<CaptureLibraryFilter> filter) { libraryShows.push_back(filter); };
    context.setLaunchAtLogin = [this](bool enabled) -> Result<void> {
      launchRequests.push_back(enabled);
      if (launchFailure) return Failure(*launchFailure);
      launchStatus = enabled ? LaunchAtLoginStatus::enabled : LaunchAtLoginStatus::disabled;
      return Result<void>::success();
    };
    context.launchAtLoginStatus = [this] { return launchStatus; };
    context.showWelcomeAgain = [this] { ++welcomeShows; };
    context.resyncLibraryIndex = [this] { ++indexSyncs; };
    context.enterRegularPolicy = [this] { ++policyEnters; };
    context.leaveRegularPolicy = [this] { ++policyLeaves; };
    context.websiteAddress = QStringLiteral("https://example.org");
    context.websiteHost = QStringLiteral("example.org");
    context.privacyAddress = QStringLiteral("https://example.org/privacy");
    context.sidePanelShortcut = HotkeyShortcut{
        HotkeyShortcut::Modifiers{HotkeyShortcut::Modifiers::command | HotkeyShortcut::Modifiers::option}, 22};
  }

  static QString enumNameOf(PermissionHelpTopic topic) {
    switch (topic) {
    case PermissionHelpTopic::screenRecording: return QStringLiteral("screenRecording");
    case PermissionHelpTopic::microphone: return QStringLiteral("microphone");
    case PermissionHelpTopic::camera: return QStringLiteral("camera");
    case PermissionHelpTopic::inputMonitoring: return QStringLiteral("inputMonitoring");
    }
    return {};
  }

  UserDefaults defaults;
  std::shared_ptr<FakePermissionProbe> probe;
  std::unique_ptr<HotkeyManager> hotkeys;
  SettingsNavigation navigation;
  SettingsContext context;

  QStringList helpShown;
  QStringList chooserStarts;
  std::optional<QString> chosenFolder;
  QList<QUrl> openedUrls;
  bool opens = true;  // whether a browser or viewer takes what is opened
  std::vector<std::optional<CaptureLibraryFilter>> libraryShows;
  std::vector<bool> launchRequests;
  std::optional<QString> launchFailure;
  LaunchAtLoginStatus launchStatus = LaunchAtLoginStatus::disabled;
  int welcomeShows = 0;
  int indexSyncs = 0;
  int policyEnters = 0;
  int policyLeaves = 0;
};

}  // namespace settingstest
