#pragma once

// What the application's own objects (the quit guard, the recording intents,
// the tray menu) reach beside them, as fakes that a test sets and reads.
#include "app/AppDelegate.h"
#include "app/IntentDisplays.h"
#include "app/MenuBarView.h"
#include "app/IntentRecorder.h"
#include "app/MenuCaptureCommands.h"
#include "app/MenuContents.h"
#include "app/MenuDesktop.h"
#include "app/MenuShortcuts.h"
#include "app/MenuWindowCommands.h"
#include "app/QuitAlerts.h"
#include "app/QuitRecording.h"
#include "app/QuitUnsavedWork.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace testsupport {

// A recorder and displays the test sets; the starts and stops are counted.
class FakeIntentRecording final : public IntentRecorder, public IntentDisplays {
public:
  [[nodiscard]] bool isIdle() const override { return idle; }
  void recordFullscreen(quint32 displayID) override { started << displayID; }
  void stopRecording() override { ++stops; }
  [[nodiscard]] std::optional<quint32> activeDisplayID() const override { return active; }
  [[nodiscard]] std::optional<QList<quint32>> recordableDisplays() const override { return displays; }

  bool idle = true;
  std::optional<quint32> active;
  std::optional<QList<quint32>> displays = QList<quint32>{11, 12};
  QList<quint32> started;
  int stops = 0;
};

// Unsaved work and a recording state the test sets; draft writes and imports are counted.
class FakeQuitWork final : public QuitUnsavedWork, public QuitRecording {
public:
  void flushDrafts() override { ++drafts; }
  [[nodiscard]] int unsavedProjectCount() const override { return projects; }
  [[nodiscard]] int unsavedCaptureCount() const override { return captures; }
  [[nodiscard]] ScreenRecordingState recordingState() const override { return state; }
  void importRecording(const RecordingSession &session) override { imported << session; }

  int drafts = 0;
  int projects = 0;
  int captures = 0;
  ScreenRecordingState state = ScreenRecordingState::idle;
  QList<RecordingSession> imported;
};

// Records each alert and answers it at once with `answer`, or keeps the
// answer in `pending` for the test to give.
class FakeQuitAlerts final : public QuitAlerts {
public:
  void runAlert(const QuitAlert &alert, std::function<void(int)> done) override {
    shown << alert;
    if (whileShown) whileShown();
    if (answersAtOnce)
      done(answer);
    else
      pending = std::move(done);
  }

  QList<QuitAlert> shown;
  int answer = 0;
  bool answersAtOnce = true;
  std::function<void(int)> pending;
  // What changes while the alert is up; left empty, nothing does.
  std::function<void()> whileShown;
};

// The tray menu's lists as the test sets them; the rereads go to `log`.
class FakeMenuContents final : public MenuContents {
public:
  explicit FakeMenuContents(QStringList &log) : m_log(log) {}

  [[nodiscard]] std::optional<QList<ScreenshotHistoryItem>> historyItems() const override {
    return historyRead ? std::optional(history) : std::nullopt;
  }
  [[nodiscard]] QList<RecordingProjectSummary> projects() const override { return recordingProjects; }
  [[nodiscard]] ScreenRecordingState recordingState() const override { return state; }
  void refreshStores() override { m_log << QStringLiteral("refresh"); }
  void reloadProjects() override { m_log << QStringLiteral("reload projects"); }

  QList<ScreenshotHistoryItem> history;
  // Whether the history has been read; until then the menu hears nothing of it.
  bool historyRead = true;
  QList<RecordingProjectSummary> recordingProjects;
  ScreenRecordingState state = ScreenRecordingState::idle;

private:
  QStringList &m_log;
};

// The registered global keys, as the test sets them.
class FakeMenuShortcuts final : public MenuShortcuts {
public:
  [[nodiscard]] std::optional<HotkeyShortcut> globalCaptureKey(CaptureHotkeyAction action) const override {
    const auto found = captureKeys.find(action);
    return found == captureKeys.end() ? std::nullopt : std::optional(found->second);
  }
  [[nodiscard]] std::optional<HotkeyShortcut> globalPanelKey() const override { return panelKey; }

  std::map<CaptureHotkeyAction, HotkeyShortcut> captureKeys;
  std::optional<HotkeyShortcut> panelKey;
};

// Each command the menu runs, as a line of `log`: "fullscreen", "library 2"
// (the filter's number, -1 for none), "open /folder", "preview file.png" ...
class FakeMenuCommands final : public MenuCaptureCommands, public MenuWindowCommands {
public:
  explicit FakeMenuCommands(QStringList &log) : m_log(log) {}

  void captureFullscreen() override { m_log << QStringLiteral("fullscreen"); }
  void captureWindow() override { m_log << QStringLiteral("window"); }
  void captureArea() override { m_log << QStringLiteral("area"); }
  void captureText() override { m_log << QStringLiteral("text"); }
  void recordScreen() override { m_log << QStringLiteral("picker"); }
  void stopRecording() override { m_log << QStringLiteral("stop"); }
  void showLibrary(std::optional<CaptureLibraryFilter> filter) override {
    m_log << QStringLiteral("library %1").arg(filter ? int(*filter) : -1);
  }
  void openProject(const QUrl &folder) override { m_log << QStringLiteral("open ") + folder.toLocalFile(); }
  void showHistoryPreview(const ScreenshotHistoryItem &item) override { m_log << QStringLiteral("preview ") + item.fileName; }
  void openSidePanel() override { m_log << QStringLiteral("side panel"); }
  void showSettings() override { m_log << QStringLiteral("settings"); }
  [[nodiscard]] bool canCheckForUpdates() const override { return canCheck; }
  void checkForUpdates() override { m_log << QStringLiteral("updates"); }

  bool canCheck = false;

private:
  QStringList &m_log;
};

// The clipboard, the file manager and its alert as lines of `log`; the
// file manager takes a folder while `opensFolders` says so.
class FakeMenuDesktop final : public MenuDesktop {
public:
  explicit FakeMenuDesktop(QStringList &log) : m_log(log) {}

  void copyText(const QString &text) override { m_log << QStringLiteral("copy ") + text; }
  bool openFolder(const QUrl &folder) override {
    m_log << QStringLiteral("open folder ") + folder.toLocalFile();
    return opensFolders;
  }
  void showOpenScreenshotsFolderError(const QString &directory, const std::optional<QString> &description) override {
    m_log << QStringLiteral("alert ") + directory + QStringLiteral(" | ") + description.value_or(QStringLiteral("none"));
  }

  bool opensFolders = true;

private:
  QStringList &m_log;
};

// The menu's collaborators, all fakes writing to one log.
struct FakeMenu {
  QStringList log;
  FakeMenuContents contents{log};
  FakeMenuShortcuts shortcuts;
  FakeMenuCommands commands{log};
  FakeMenuDesktop desktop{log};

  [[nodiscard]] MenuBarView::Collaborators collaborators() { return {contents, shortcuts, commands, commands, desktop}; }
};

}  // namespace testsupport
