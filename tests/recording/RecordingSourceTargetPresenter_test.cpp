#include "recording/RecordingSourceTargetPresenter.h"

#include "platform/UserDefaults.h"
#include "recording/RecordingSourceCatalog.h"
#include "support/FakeRecordingPorts.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::waitUntil;

constexpr qint64 kTargetOwnPid = 5150;
constexpr quint32 kTargetDisplayID = 77;

WindowList::Window targetTestWindow(quint32 id, QString className, QString title, QRect frame, qint64 pid = 9) {
  WindowList::Window window;
  window.id = id;
  window.className = std::move(className);
  window.instanceName = window.className.toLower();
  window.title = std::move(title);
  window.frame = frame;
  window.pid = pid;
  return window;
}

// A presenter over a fixed screen, a fixed stack and a catalog loaded from it.
struct TargetFixture {
  testsupport::FakeSourceTargeting desktop;
  QList<WindowList::Window> &stack = desktop.stack;
  QList<WindowList::Window> listed;  // what the catalog is given
  QList<RecordingSourceTargetPresenter::Screen> &screens = desktop.screenList;
  QStringList &calls = desktop.calls;
  int &overlayShows = desktop.overlayShows;
  UserDefaults defaults{testsupport::sandboxHome() + QStringLiteral("/source-target.json")};
  std::unique_ptr<RecordingSourceCatalog> catalog;
  std::unique_ptr<RecordingSourceTargetPresenter> presenter;

  TargetFixture() {
    RecordingSourceTargetPresenter::Screen screen;
    screen.frame = QRectF(0, 0, 1920, 1080);
    screen.displayID = kTargetDisplayID;
    screen.name = QStringLiteral("Built-in");
    screen.refreshRate = 60;
    screens = {screen};
  }

  RecordingSourceTargetPresenter &make() {
    catalog = std::make_unique<RecordingSourceCatalog>(
        [this]() -> Result<RecordingSourceCatalog::Content> {
          DisplayInfo display;
          display.id = kTargetDisplayID;
          display.bounds = QRect(0, 0, 1920, 1080);
          return RecordingSourceCatalog::Content{{display}, listed};
        },
        kTargetOwnPid, defaults);
    bool loaded = false;
    catalog->refresh([&loaded] { loaded = true; });
    EXPECT_TRUE(waitUntil([&] { return loaded; }));
    desktop.pointer = QPointF(5000, 5000);
    presenter = std::make_unique<RecordingSourceTargetPresenter>(*catalog, kTargetOwnPid, desktop, desktop, desktop);
    return *presenter;
  }

  // Lets the catalog refresh that `begin` started finish.
  void settle() const {
    waitUntil([this] { return !catalog->isLoading(); });
  }

  // A presenter targeting in `mode` once its catalog refresh is over.
  RecordingSourceTargetPresenter &started(RecordingSourceTargetPresenter::Mode mode) {
    auto &made = make();
    made.begin(mode);
    settle();
    return made;
  }
};

// A fixture whose stack and catalog hold only the editor.
struct EditorTargetFixture : TargetFixture {
  EditorTargetFixture();
};

const WindowList::Window kTargetEditor =
    targetTestWindow(1, QStringLiteral("Editor"), QStringLiteral("notes.txt"), {100, 100, 800, 600});

EditorTargetFixture::EditorTargetFixture() {
  stack = {kTargetEditor};
  listed = {kTargetEditor};
}

struct TargetStackCase {
  const char *what;
  WindowList::Window front;  // lies over the editor at the probe point
  bool listFront;            // whether the catalog lists it
  std::optional<quint32> expected;
};

TEST(RecordingSourceTargetPresenter, TargetsTheFrontMostWindowThatCounts) {
  WindowList::Window stranger = targetTestWindow(2, QStringLiteral("Viewer"), QStringLiteral("x"), {300, 300, 400, 300});
  WindowList::Window ownUnlisted = stranger;
  ownUnlisted.pid = kTargetOwnPid;
  WindowList::Window invisible = stranger;
  invisible.opacity = 0.0;
  WindowList::Window faint = stranger;
  faint.opacity = 0.2;
  WindowList::Window dock = stranger;
  dock.layer = WindowList::kDockLayer;
  WindowList::Window tiny = stranger;  // too small for the catalog, still in front
  tiny.frame = {390, 390, 100, 50};
  const TargetStackCase cases[] = {
      {"a listed window in front", stranger, true, 2},
      {"an unlisted window of another process hides the one behind", stranger, false, std::nullopt},
      {"a small unlisted window of another process hides the one behind", tiny, false, std::nullopt},
      {"our own unlisted window is seen through", ownUnlisted, false, 1},
      {"a fully transparent window is seen through", invisible, false, 1},
      {"a faint window still counts", faint, false, std::nullopt},
      {"a dock is seen through", dock, false, 1},
  };
  for (const auto &row : cases) {
    TargetFixture fixture;
    fixture.stack = {row.front, kTargetEditor};
    fixture.listed = {kTargetEditor};
    if (row.listFront) fixture.listed.append(row.front);
    auto &presenter = fixture.make();
    presenter.begin(RecordingSourceTargetPresenter::Mode::window);
    fixture.settle();
    presenter.updateTarget(QPointF(400, 400));
    const auto &target = presenter.target();
    EXPECT_EQ(target ? std::optional<quint32>(target->id) : std::nullopt, row.expected) << row.what;
  }
}

TEST(RecordingSourceTargetPresenter, WindowEdgesAreInclusiveOnTheTopLeftOnly) {
  EditorTargetFixture fixture;
  auto &presenter = fixture.started(RecordingSourceTargetPresenter::Mode::window);
  EXPECT_TRUE(presenter.windowTarget(QPointF(100, 100)));
  EXPECT_TRUE(presenter.windowTarget(QPointF(899.5, 699.5)));
  EXPECT_FALSE(presenter.windowTarget(QPointF(900, 400)));
  EXPECT_FALSE(presenter.windowTarget(QPointF(400, 700)));
}

struct TargetTextCase {
  const char *what;
  QString title;
  QRect frame;
  double scale;
  QString expectedTitle;
  QString expectedDetail;
};

TEST(RecordingSourceTargetPresenter, DescribesAWindowByTitleApplicationAndPixelSize) {
  const QString dot = QStringLiteral(" \u00B7 ");
  const TargetTextCase cases[] = {
      {"titled", QStringLiteral("notes.txt"), {100, 100, 800, 600}, 1, QStringLiteral("notes.txt"),
       QStringLiteral("Editor") + dot + QStringLiteral("800\u00D7600")},
      {"untitled: the application alone", QString(), {100, 100, 800, 600}, 1, QStringLiteral("Editor"),
       QStringLiteral("800\u00D7600")},
      {"titled like its application", QStringLiteral("Editor"), {100, 100, 800, 600}, 1, QStringLiteral("Editor"),
       QStringLiteral("800\u00D7600")},
      {"on a doubled screen", QStringLiteral("a"), {100, 100, 800, 600}, 2, QStringLiteral("a"),
       QStringLiteral("Editor") + dot + QStringLiteral("1600\u00D71200")},
      {"a fractional size is truncated", QStringLiteral("a"), {100, 100, 800, 600}, 1.7995, QStringLiteral("a"),
       QStringLiteral("Editor") + dot + QStringLiteral("1439\u00D71079")},
      {"centred off every screen counts one pixel a point", QStringLiteral("a"), {1800, 100, 400, 300}, 2,
       QStringLiteral("a"), QStringLiteral("Editor") + dot + QStringLiteral("400\u00D7300")},
  };
  for (const auto &row : cases) {
    TargetFixture fixture;
    fixture.screens[0].scale = row.scale;
    const auto window = targetTestWindow(4, QStringLiteral("Editor"), row.title, row.frame);
    fixture.stack = {window};
    fixture.listed = {window};
    auto &presenter = fixture.make();
    presenter.begin(RecordingSourceTargetPresenter::Mode::window);
    fixture.settle();
    const auto target = presenter.windowTarget(QPointF(row.frame.topLeft()) + QPointF(10, 10));
    ASSERT_TRUE(target) << row.what;
    EXPECT_EQ(target->kind, RecordingSourceTargetPresenter::Target::Kind::window) << row.what;
    EXPECT_EQ(target->title, row.expectedTitle) << row.what;
    EXPECT_EQ(target->detail, row.expectedDetail) << row.what;
    EXPECT_EQ(target->frame, QRectF(row.frame)) << row.what;
  }
}

TEST(RecordingSourceTargetPresenter, DescribesADisplayWithItsRateWhenKnown) {
  TargetFixture fixture;
  auto &presenter = fixture.make();
  presenter.begin(RecordingSourceTargetPresenter::Mode::display);
  fixture.settle();
  auto target = presenter.displayTarget(QPointF(10, 10));
  ASSERT_TRUE(target);
  EXPECT_EQ(target->id, kTargetDisplayID);
  EXPECT_EQ(target->title, QStringLiteral("Built-in"));
  EXPECT_EQ(target->detail, QStringLiteral("1920\u00D71080 \u00B7 60 FPS"));
  EXPECT_TRUE(target->icon.isNull());

  TargetFixture noRate;
  noRate.screens[0].refreshRate = 0;
  noRate.make().begin(RecordingSourceTargetPresenter::Mode::display);
  noRate.settle();
  EXPECT_EQ(noRate.presenter->displayTarget(QPointF(10, 10))->detail, QStringLiteral("1920\u00D71080"));

  // A screen without an identifier, or one the catalog does not list, is no target.
  TargetFixture anonymous;
  anonymous.screens[0].displayID.reset();
  anonymous.make().begin(RecordingSourceTargetPresenter::Mode::display);
  anonymous.settle();
  EXPECT_FALSE(anonymous.presenter->displayTarget(QPointF(10, 10)));
  TargetFixture unlisted;
  unlisted.screens[0].displayID = 78;
  unlisted.make().begin(RecordingSourceTargetPresenter::Mode::display);
  unlisted.settle();
  EXPECT_FALSE(unlisted.presenter->displayTarget(QPointF(10, 10)));
  EXPECT_FALSE(presenter.displayTarget(QPointF(1920, 10)));
}

TEST(RecordingSourceTargetPresenter, MovingWithinOneTargetNotifiesNobody) {
  EditorTargetFixture fixture;
  auto &presenter = fixture.started(RecordingSourceTargetPresenter::Mode::window);
  QSignalSpy changes(&presenter, &RecordingSourceTargetPresenter::targetChanged);
  presenter.updateTarget(QPointF(200, 200));
  presenter.updateTarget(QPointF(300, 250));
  presenter.updateTarget(QPointF(800, 650));
  EXPECT_EQ(changes.count(), 1);
  presenter.updateTarget(QPointF(1500, 900));
  EXPECT_EQ(changes.count(), 2);
  EXPECT_FALSE(presenter.target());
}

TEST(RecordingSourceTargetPresenter, SwitchingModesKeepsTheOverlayAndCancelEndsEverything) {
  EditorTargetFixture fixture;
  auto &presenter = fixture.make();
  QSignalSpy modes(&presenter, &RecordingSourceTargetPresenter::modeChanged);
  presenter.begin(RecordingSourceTargetPresenter::Mode::display);
  presenter.begin(RecordingSourceTargetPresenter::Mode::window);
  presenter.begin(RecordingSourceTargetPresenter::Mode::window);
  fixture.settle();
  EXPECT_EQ(fixture.overlayShows, 1);
  EXPECT_EQ(modes.count(), 2);
  presenter.updateTarget(QPointF(200, 200));
  ASSERT_TRUE(presenter.target());
  presenter.cancel();
  EXPECT_FALSE(presenter.mode());
  EXPECT_FALSE(presenter.target());
  EXPECT_EQ(fixture.calls, QStringList{QStringLiteral("hide")});
  EXPECT_FALSE(presenter.windowTarget(QPointF(200, 200))) << "the stack is emptied";
  presenter.cancel();
  EXPECT_EQ(fixture.calls.size(), 1) << "cancelling idle targeting does nothing";
}

TEST(RecordingSourceTargetPresenter, ARefreshFinishingAfterCancelChangesNothing) {
  EditorTargetFixture fixture;
  auto &presenter = fixture.make();
  fixture.desktop.pointer = QPointF(200, 200);
  presenter.begin(RecordingSourceTargetPresenter::Mode::window);
  presenter.cancel();
  QSignalSpy changes(&presenter, &RecordingSourceTargetPresenter::targetChanged);
  fixture.settle();
  QCoreApplication::processEvents();
  EXPECT_FALSE(presenter.target());
  EXPECT_EQ(changes.count(), 0);
}

TEST(RecordingSourceTargetPresenter, CommitClosesThePopoverThenRecordsWhatIsUnderThePointer) {
  EditorTargetFixture fixture;
  auto &presenter = fixture.started(RecordingSourceTargetPresenter::Mode::window);
  presenter.commit(QPointF(1500, 900));
  EXPECT_TRUE(fixture.calls.isEmpty()) << "nothing under the pointer: targeting goes on";
  EXPECT_TRUE(presenter.mode());
  presenter.commit(QPointF(200, 200));
  EXPECT_EQ(fixture.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("closeTeleprompter"),
                                        QStringLiteral("window 1")}));
  EXPECT_FALSE(presenter.mode());

  fixture.calls.clear();
  presenter.begin(RecordingSourceTargetPresenter::Mode::display);
  fixture.settle();
  presenter.commit(QPointF(10, 10));
  EXPECT_EQ(fixture.calls.last(), QStringLiteral("display %1").arg(kTargetDisplayID));
}

TEST(RecordingSourceTargetPresenter, AWindowClosedSinceTheSnapshotIsNotHandedOn) {
  EditorTargetFixture fixture;
  auto &presenter = fixture.started(RecordingSourceTargetPresenter::Mode::window);
  presenter.updateTarget(QPointF(200, 200));
  fixture.stack.clear();  // the editor closes; the catalog still lists it
  presenter.commit(QPointF(200, 200));
  EXPECT_TRUE(fixture.calls.isEmpty());
  EXPECT_TRUE(presenter.mode()) << "targeting goes on";
  EXPECT_FALSE(presenter.target()) << "the closed window is no longer highlighted";
}

struct TargetCardCase {
  const char *what;
  QRectF target;
  std::optional<int> expected;
};

TEST(RecordingSourceTargetPresenter, TheCardGoesToTheScreenHoldingMostOfTheTarget) {
  QList<RecordingSourceTargetPresenter::Screen> screens(2);
  screens[0].frame = QRectF(0, 0, 1000, 800);
  screens[1].frame = QRectF(1000, 0, 1000, 800);
  const TargetCardCase cases[] = {
      {"mostly on the second", {900, 100, 400, 300}, 1},
      {"mostly on the first", {700, 100, 400, 300}, 0},
      {"split evenly: the earlier screen", {800, 100, 400, 300}, 0},
      {"on no screen: nothing beats the first", {5000, 5000, 10, 10}, 0},
  };
  for (const auto &row : cases)
    EXPECT_EQ(RecordingSourceTargetPresenter::cardScreenIndex(screens, row.target), row.expected) << row.what;
  EXPECT_FALSE(RecordingSourceTargetPresenter::cardScreenIndex({}, QRectF(0, 0, 10, 10)));
}

}  // namespace
