#pragma once

// Shared by the settings tests: a probe whose answers the test sets, and a
// settings context over a store and hot keys of the test's own.
#include "capture/HotkeyManager.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsContext.h"
#include "settings/model/PermissionProbe.h"
#include "settings/model/SettingsNavigation.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/FakeNoticeSink.h"
#include "support/FakeSettingsServices.h"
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
// fake probe, and fakes that record what they were asked.
class TestSettingsContext {
public:
  TestSettingsContext()
      : defaults(testsupport::sandboxHome() + QStringLiteral("/settings-") +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 QStringLiteral(".json")),
        probe(std::make_shared<FakePermissionProbe>()), hotkeys(freshHotkeys(defaults, notices)), context(over(defaults)) {}

  // The same fakes over another store, and over another desktop.
  [[nodiscard]] SettingsContext over(UserDefaults &store) { return over(store, desktop); }
  [[nodiscard]] SettingsContext over(UserDefaults &store, SettingsDesktop &services) {
    SettingsContext made{store, navigation, *hotkeys, services, neighbours, neighbours, probe};
    made.websiteAddress = QStringLiteral("https://example.org");
    made.websiteHost = QStringLiteral("example.org");
    made.privacyAddress = QStringLiteral("https://example.org/privacy");
    made.sidePanelShortcut = HotkeyShortcut{
        HotkeyShortcut::Modifiers{HotkeyShortcut::Modifiers::command | HotkeyShortcut::Modifiers::option}, 22};
    return made;
  }

  static QString enumNameOf(PermissionHelpTopic topic) { return testsupport::FakeSettingsDesktop::topicName(topic); }

  UserDefaults defaults;
  std::shared_ptr<FakePermissionProbe> probe;
  testsupport::FakeNoticeSink notices;
  std::unique_ptr<HotkeyManager> hotkeys;
  SettingsNavigation navigation;
  testsupport::FakeSettingsDesktop desktop;
  testsupport::FakeSettingsNeighbours neighbours;
  SettingsContext context;

  // What the fakes were asked and answer, by the names the tests use.
  QStringList &helpShown = desktop.helpShown;
  QStringList &chooserStarts = desktop.chooserStarts;
  std::optional<QString> &chosenFolder = desktop.chosenFolder;
  QList<QUrl> &openedUrls = desktop.openedUrls;
  bool &opens = desktop.opens;
  std::vector<std::optional<CaptureLibraryFilter>> &libraryShows = neighbours.libraryShows;
  std::vector<bool> &launchRequests = desktop.launchRequests;
  std::optional<QString> &launchFailure = desktop.launchFailure;
  LaunchAtLoginStatus &launchStatus = desktop.launchStatus;
  int &welcomeShows = neighbours.welcomeShows;
  int &indexSyncs = neighbours.indexSyncs;
  int &policyEnters = neighbours.policyEnters;
  int &policyLeaves = neighbours.policyLeaves;

private:
  static std::unique_ptr<HotkeyManager> freshHotkeys(UserDefaults &store, NoticeSink &notices) {
    QFile::remove(store.filePath());
    store.reload();
    return std::make_unique<HotkeyManager>(std::make_unique<testsupport::FakeGlobalHotkeys>(), store, notices);
  }
};

}  // namespace settingstest
