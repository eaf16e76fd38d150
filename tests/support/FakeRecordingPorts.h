#pragma once

// What the recording models reach beside them, as small recorders that a test
// reads and answers.
#include "recording/CameraPreviewPresenter.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "recording/RecordingRecoveryCoordinator.h"
#include "recording/RecordingSourceTargetPresenter.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace testsupport {

// The history the rebuilt recordings join, and the folder being recorded now.
class FakeRecordingRecoveryHost final : public RecordingRecoveryCoordinator::Host {
public:
  void importRecordingSession(const RecordingSession &session) override { imported << session; }
  [[nodiscard]] std::optional<QUrl> activeSessionDirectoryURL() const override { return active; }

  QList<RecordingSession> imported;
  std::optional<QUrl> active;
};

// The camera's bubble as the displays it was shown on, and how often it was closed.
class FakeCameraPreview final : public CameraPreviewPresenter {
public:
  void showBubble(CameraRecordingManager &, std::optional<quint32> displayID) override { shownOn << displayID; }
  void hideBubble() override { ++hidden; }

  QList<std::optional<quint32>> shownOn;
  int hidden = 0;
};

// The selection window as a count of what it was asked, on displays that exist while `screenExists` holds.
class FakeAreaSelectionView final : public RecordingAreaSelectionView {
public:
  bool show(quint32, RecordingAreaSelectionPresenter &) override {
    ++shown;
    return screenExists;
  }
  void hide() override { ++hidden; }

  bool screenExists = true;
  int shown = 0;
  int hidden = 0;
};

// The desktop a targeting presenter reads, set by the test, and its overlay
// and actions as one log in the order asked: "hide", "closeTeleprompter",
// "window 7", "display 77".
class FakeSourceTargeting final : public RecordingSourceTargetPresenter::Desktop,
                                  public RecordingSourceTargetPresenter::Overlay,
                                  public RecordingSourceTargetPresenter::Actions {
public:
  [[nodiscard]] QList<RecordingSourceTargetPresenter::Screen> screens() const override { return screenList; }
  [[nodiscard]] QList<WindowList::Window> windowStack() const override { return stack; }
  [[nodiscard]] std::optional<QPointF> currentPointer() const override { return pointer; }
  [[nodiscard]] QImage icon(const WindowList::Window &) const override { return {}; }

  void show(RecordingSourceTargetPresenter &) override { ++overlayShows; }
  void hide() override { calls.append(QStringLiteral("hide")); }

  void recordFullscreen(quint32 displayID) override { calls.append(QStringLiteral("display %1").arg(displayID)); }
  void recordWindow(quint32 windowID) override { calls.append(QStringLiteral("window %1").arg(windowID)); }
  void closeTeleprompter() override { calls.append(QStringLiteral("closeTeleprompter")); }

  QList<RecordingSourceTargetPresenter::Screen> screenList;
  // What the window manager shows, front to back.
  QList<WindowList::Window> stack;
  std::optional<QPointF> pointer;
  int overlayShows = 0;
  QStringList calls;
};

}  // namespace testsupport
