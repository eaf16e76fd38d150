#include "app/WindowOpener.h"

#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(WindowOpener, GroupsKeyWindowsByStandardisedUrl) {
  WindowOpener opener;
  int made = 0;
  opener.registerGroup(QStringLiteral("G"), QStringLiteral("Group"), QSize(300, 200), [&](const QUrl &) {
    ++made;
    return new QWidget;
  });
  QWidget *first = opener.open(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/x/../a.png")));
  QWidget *again = opener.open(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));
  EXPECT_EQ(first, again);
  EXPECT_EQ(made, 1);
  QWidget *other = opener.open(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")));
  EXPECT_NE(other, first);
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Group"));
  EXPECT_EQ(first->size(), QSize(300, 200));
  first->close();
  ASSERT_TRUE(testsupport::waitUntil([&] { return opener.windows(QStringLiteral("G")).size() == 1; }));
  opener.open(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")));
  EXPECT_EQ(made, 3);
  for (QWidget *window : opener.windows(QStringLiteral("G"))) window->close();
}

// A recording project reached through a link and through its own path is one
// project: it gets one window, which shows the path it was first asked for.
// Files keep a window each: history records may be links to one picture.
TEST(WindowOpener, AFolderReachedThroughALinkHasOneWindowAndFilesKeepTheirOwn) {
  const QString root = testsupport::sandboxHome() + QStringLiteral("/opener-links");
  const QString folder = root + QStringLiteral("/Recordings/A.glimmora-rec");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/Recordings"), root + QStringLiteral("/Movies")));
  testsupport::writeFile(root + QStringLiteral("/picture.png"), "picture");
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/picture.png"), root + QStringLiteral("/record.png")));
  WindowOpener opener;
  QList<QUrl> made;
  opener.registerGroup(QStringLiteral("G"), QStringLiteral("Group"), QSize(100, 100), [&](const QUrl &url) {
    made << url;
    return new QWidget;
  });
  const QUrl throughLink = QUrl::fromLocalFile(root + QStringLiteral("/Movies/A.glimmora-rec"));
  QWidget *project = opener.open(QStringLiteral("G"), throughLink);
  EXPECT_EQ(opener.open(QStringLiteral("G"), QUrl::fromLocalFile(folder)), project);
  EXPECT_EQ(opener.open(QStringLiteral("G"), QUrl::fromLocalFile(root + QStringLiteral("/Movies/./A.glimmora-rec/"))), project);
  EXPECT_EQ(opener.window(QStringLiteral("G"), QUrl::fromLocalFile(folder)), project);
  EXPECT_EQ(made, QList<QUrl>{throughLink});

  QWidget *picture = opener.open(QStringLiteral("G"), QUrl::fromLocalFile(root + QStringLiteral("/picture.png")));
  QWidget *record = opener.open(QStringLiteral("G"), QUrl::fromLocalFile(root + QStringLiteral("/record.png")));
  EXPECT_NE(picture, record);
  EXPECT_EQ(opener.windows(QStringLiteral("G")).size(), 3);
  for (QWidget *window : opener.windows(QStringLiteral("G"))) window->close();
}

TEST(WindowOpener, AWindowCanChangeTheUrlItShows) {
  WindowOpener opener;
  opener.registerGroup(QStringLiteral("G"), QStringLiteral("Group"), QSize(100, 100), [](const QUrl &) { return new QWidget; });
  QWidget *window = opener.open(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/old.png")));
  opener.setValue(window, QUrl::fromLocalFile(QStringLiteral("/tmp/new.png")));
  EXPECT_EQ(opener.window(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/new.png"))), window);
  EXPECT_EQ(opener.window(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/old.png"))), nullptr);
  window->close();
}

TEST(WindowOpener, UnknownScenesOpenNothing) {
  WindowOpener opener;
  QSignalSpy opened(&opener, &WindowOpener::windowOpened);
  EXPECT_EQ(opener.open(QStringLiteral("nope")), nullptr);
  EXPECT_EQ(opener.open(QStringLiteral("nope"), QUrl(QStringLiteral("file:///x"))), nullptr);
  EXPECT_EQ(opened.count(), 0);
}

namespace {

struct PlacementCase {
  const char *name;
  QSize size;
  QRect available;
  QRect expected;
};

class WindowPlacement : public testing::TestWithParam<PlacementCase> {};

}  // namespace

TEST_P(WindowPlacement, CentresInTheAvailableAreaAndNeverExceedsIt) {
  EXPECT_EQ(WindowOpener::placement(GetParam().size, GetParam().available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacement,
    testing::Values(
        PlacementCase{"fits", QSize(1180, 760), QRect(0, 0, 1920, 1080), QRect(370, 160, 1180, 760)},
        // A panel at the top and a second screen to the right.
        PlacementCase{"offset_screen_with_panel", QSize(800, 600), QRect(1920, 32, 1280, 992), QRect(2160, 228, 800, 600)},
        PlacementCase{"too_wide_and_too_tall", QSize(1360, 860), QRect(0, 28, 1024, 740), QRect(0, 28, 1024, 740)},
        PlacementCase{"too_tall_only", QSize(600, 900), QRect(0, 0, 1280, 720), QRect(340, 0, 600, 720)}),
    [](const auto &info) { return std::string(info.param.name); });

// A window prepared on one turn and shown on a later one ends up as one opened at once.
TEST(WindowOpener, APreparedWindowShowsLaterAsOneOpenedAtOnce) {
  WindowOpener opener;
  int made = 0;
  int created = 0;
  opener.onWindowCreated = [&](QWidget *window) {
    ++created;
    window->addAction(new QAction(QStringLiteral("Command"), window));
  };
  const auto factory = [&] {
    ++made;
    return new QWidget;
  };
  opener.registerWindow(QStringLiteral("A"), QStringLiteral("At once"), QSize(320, 200), factory);
  opener.registerWindow(QStringLiteral("P"), QStringLiteral("Prepared"), QSize(320, 200), factory);
  QSignalSpy opened(&opener, &WindowOpener::windowOpened);

  QWidget *prepared = opener.prepare(QStringLiteral("P"));
  ASSERT_NE(prepared, nullptr);
  EXPECT_FALSE(prepared->isVisible());
  EXPECT_EQ(opener.window(QStringLiteral("P")), prepared);
  EXPECT_EQ(opener.prepare(QStringLiteral("P")), prepared);
  EXPECT_EQ(opened.count(), 0);

  QWidget *direct = opener.open(QStringLiteral("A"));
  EXPECT_EQ(opener.open(QStringLiteral("P")), prepared);
  EXPECT_TRUE(prepared->isVisible());
  EXPECT_EQ(made, 2);
  EXPECT_EQ(created, 2);
  // Announced once, as it first shows.
  ASSERT_EQ(opened.count(), 2);
  EXPECT_EQ(opened.at(1).at(1).value<QWidget *>(), prepared);
  opener.open(QStringLiteral("P"));
  EXPECT_EQ(opened.count(), 2);
  EXPECT_EQ(prepared->size(), direct->size());
  EXPECT_EQ(prepared->pos(), direct->pos());
  EXPECT_EQ(prepared->actions().size(), direct->actions().size());
  EXPECT_TRUE(prepared->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(prepared->windowTitle(), QStringLiteral("Prepared"));
  EXPECT_EQ(opener.prepare(QStringLiteral("nope")), nullptr);
  direct->close();
  prepared->close();
}

TEST(WindowOpener, AWindowOpenedInTurnsIsBuiltLaidOutAndShownOnThreeTurns) {
  WindowOpener opener;
  std::vector<QPointer<QWidget>> made;
  const auto window = [&] {
    auto *built = new QWidget;
    (new QVBoxLayout(built))->addWidget(new QLabel(QStringLiteral("text")));
    made.push_back(built);
    return built;
  };
  opener.registerGroup(QStringLiteral("G"), QStringLiteral("Group"), QSize(300, 200), [&](const QUrl &) { return window(); });
  opener.registerWindow(QStringLiteral("S"), QStringLiteral("Single"), QSize(300, 200), window);
  QSignalSpy opened(&opener, &WindowOpener::windowOpened);
  const auto polished = [](QWidget *w) { return w->testAttribute(Qt::WA_WState_Polished); };

  const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/tmp/turns.png"));
  opener.openInTurns(QStringLiteral("G"), picture);
  opener.openInTurns(QStringLiteral("S"));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(opener.window(QStringLiteral("G"), picture), made[0]);
  for (const auto &w : made) {
    EXPECT_FALSE(polished(w));
    EXPECT_FALSE(w->isVisible());
  }
  // Posted after the layout step and before the show it posts in turn.
  std::vector<std::pair<bool, bool>> between;
  QTimer::singleShot(0, [&] {
    for (const auto &w : made) between.emplace_back(polished(w), w->isVisible());
  });
  ASSERT_TRUE(testsupport::waitUntil([&] { return made[0]->isVisible() && made[1]->isVisible(); }));
  ASSERT_EQ(between.size(), 2u);
  for (const auto &[laidOut, shown] : between) {
    EXPECT_TRUE(laidOut);
    EXPECT_FALSE(shown);
  }
  EXPECT_EQ(opened.count(), 2);

  // A window there already shows at once, and is announced no more.
  made[0]->hide();
  opener.openInTurns(QStringLiteral("G"), picture);
  EXPECT_TRUE(made[0]->isVisible());
  EXPECT_EQ(made.size(), 2u);
  EXPECT_EQ(opened.count(), 2);

  // One deleted before it shows (as the application's end deletes them) takes its steps with it.
  opener.openInTurns(QStringLiteral("G"), QUrl::fromLocalFile(QStringLiteral("/tmp/deleted.png")));
  ASSERT_EQ(made.size(), 3u);
  delete made[2];
  QTest::qWait(20);
  EXPECT_EQ(opened.count(), 2);
  for (const auto &w : made)
    if (w) w->close();
}
