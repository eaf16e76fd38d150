#pragma once

// A world the mascot's windows run in during a test: their own settings
// store, a clock that can be moved ahead of real time, a pointer and the
// application's states set by hand, and a mascot host on them with hot keys
// held in memory. The pet and the side tab it makes are ended when the world
// goes.

#include "artwork/MascotArt.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboObservation.h"
#include "mascot/PoboPreferences.h"
#include "mascot/PoboSideTabModel.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/PoboHost.h"
#include "mascot/widgets/PoboPet.h"
#include "mascot/widgets/PoboSideTab.h"
#include "platform/UserDefaults.h"
#include "ui/Motion.h"
#include "platform/Appearance.h"

#include "support/FakeGlobalHotkeys.h"
#include "support/FakeMascotServices.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

class MascotWorld : public testing::Test {
protected:
  MascotWorld()
      : store(std::make_unique<UserDefaults>(testsupport::sandboxHome() + QStringLiteral("/mascot-") +
                                             QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".json"))) {
    store->registerDefaults(PoboPreferences::defaults());
    // The welcome of a first start is not what these tests look at.
    store->setBool(PoboPreferences::kIntroduced, true);
    commands.textLabel = QStringLiteral("Ctrl+Shift+2");
    commands.panelLabel = PoboHost::panelShortcut().displayText();
    PoboEnvironment world{desktop, recording, work, commands, *store, library, handoffs, handoffs};
    auto owned = std::make_unique<testsupport::FakeGlobalHotkeys>();
    hotkeys = owned.get();
    host = std::make_unique<PoboHost>(std::move(owned), *store, std::move(world), sprites);
  }

  ~MascotWorld() override {
    store->setBool(PoboPreferences::kEnabled, false);
    store->setBool(PoboPreferences::kSideTab, false);
    if (!host) return;
    host->syncPet();
    host->syncSideTab();
    // Let the ended windows go before the next test.
    testsupport::waitUntil([] { return false; }, 300);
    host.reset();
  }

  // Spins the event loop for a while.
  static void pass(int milliseconds) { testsupport::waitUntil([] { return false; }, milliseconds); }

  [[nodiscard]] static QRectF screenFrame() { return QRectF(QGuiApplication::primaryScreen()->geometry()); }
  [[nodiscard]] static QRectF visibleFrame() { return QRectF(QGuiApplication::primaryScreen()->availableGeometry()); }

  std::unique_ptr<UserDefaults> store;
  PoboSprites sprites{&MascotArt::picture};
  testsupport::FakeGlobalHotkeys *hotkeys = nullptr;
  testsupport::FakePoboDesktop desktop;
  testsupport::FakePoboRecording recording;
  testsupport::FakePoboWork work;
  testsupport::FakePoboCommands commands;
  testsupport::FakePoboLibraryFeed library;
  testsupport::FakePoboHandoffs handoffs;
  std::unique_ptr<PoboHost> host;
  // What the fakes answer, and the commands they heard, by the names the tests use.
  double &ahead = desktop.ahead;
  QPointF &pointer = desktop.pointerAt;
  bool &leftButton = desktop.leftButton;
  bool &reducedMotion = desktop.motionReduced;
  bool &fullScreen = desktop.fullScreen;
  bool &recordingOn = recording.on;
  bool &recordingPaused = recording.paused;
  double &recordedSeconds = recording.seconds;
  double &exportProgress = work.progress;
  int &readingCount = work.reading;
  // The pet's watch on the reading count; a test reports changes through it.
  PoboObservation *&readingWatch = work.readingWatch;
  QStringList &actions = commands.actions;
  // The images dropped on the mascot, as handed on to be opened.
  QList<QUrl> &opened = handoffs.images;
};
