#include "recording/RecordingSourceCatalog.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

constexpr qint64 kCatalogOwnPid = 4242;

WindowList::Window catalogWindow(QString className, QString title, QRect frame = {0, 0, 800, 600}, qint64 pid = 7) {
  WindowList::Window window;
  window.id = quint32(qHash(className + title) & 0xffffff) + quint32(frame.x());
  window.className = std::move(className);
  window.instanceName = window.className.toLower();
  window.title = std::move(title);
  window.frame = frame;
  window.pid = pid;
  return window;
}

QStringList catalogTitles(const QList<WindowList::Window> &windows) {
  QStringList titles;
  for (const auto &window : windows) titles.append(RecordingSourceCatalog::windowTitle(window));
  return titles;
}

struct CatalogKeepCase {
  const char *what;
  std::function<void(WindowList::Window &)> change;
  bool kept;
};

TEST(RecordingSourceCatalog, KeepsOnlyOrdinaryApplicationWindowsOfUsableSize) {
  const CatalogKeepCase cases[] = {
      {"an ordinary window", [](WindowList::Window &) {}, true},
      {"exactly 160 by 100", [](WindowList::Window &w) { w.frame = {0, 0, 160, 100}; }, true},
      {"159 wide", [](WindowList::Window &w) { w.frame = {0, 0, 159, 400}; }, false},
      {"99 high", [](WindowList::Window &w) { w.frame = {0, 0, 400, 99}; }, false},
      {"a dock", [](WindowList::Window &w) { w.layer = WindowList::kDockLayer; }, false},
      {"the desktop", [](WindowList::Window &w) { w.layer = WindowList::kDesktopLayer; }, false},
      {"a menu or tool palette", [](WindowList::Window &w) { w.applicationType = false; }, false},
      {"kept off the taskbar", [](WindowList::Window &w) { w.skipsTaskbar = true; }, false},
      {"without any class", [](WindowList::Window &w) { w.className.clear(), w.instanceName.clear(); }, false},
      {"with only an instance name", [](WindowList::Window &w) { w.className.clear(); }, true},
      {"our own", [](WindowList::Window &w) { w.pid = kCatalogOwnPid; }, false},
      // Names that merely contain words like dock, clock or battery are real applications.
      {"an application named Docker", [](WindowList::Window &w) { w.className = QStringLiteral("Docker"); }, true},
      {"a window titled World Clock", [](WindowList::Window &w) { w.title = QStringLiteral("World Clock"); }, true},
      {"an untitled window", [](WindowList::Window &w) { w.title.clear(); }, true},
  };
  for (const auto &row : cases) {
    WindowList::Window window = catalogWindow(QStringLiteral("Editor"), QStringLiteral("notes.txt"));
    row.change(window);
    const auto kept = RecordingSourceCatalog::filteredWindows({window}, kCatalogOwnPid, false);
    EXPECT_EQ(kept.size(), row.kept ? 1 : 0) << row.what;
  }
}

TEST(RecordingSourceCatalog, OwnWindowsStayWhenTheSettingIncludesThem) {
  const auto own = catalogWindow(QStringLiteral("Glimmora"), QStringLiteral("Settings"), {0, 0, 600, 400},
                                 kCatalogOwnPid);
  EXPECT_TRUE(RecordingSourceCatalog::filteredWindows({own}, kCatalogOwnPid, false).isEmpty());
  EXPECT_EQ(RecordingSourceCatalog::filteredWindows({own}, kCatalogOwnPid, true).size(), 1);

  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/catalog-own-windows.json"));
  RecordingSourceCatalog catalog([] { return Result<RecordingSourceCatalog::Content>::failure(QString()); },
                                 kCatalogOwnPid, defaults);
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
  EXPECT_EQ(catalog.filteredWindows({own}).size(), 1);
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), false);
  EXPECT_TRUE(catalog.filteredWindows({own}).isEmpty());
}

TEST(RecordingSourceCatalog, KeepsTheFirstOfEqualWindowsAndSortsByApplicationAndTitle) {
  const QList<WindowList::Window> windows{
      catalogWindow(QStringLiteral("beta"), QStringLiteral("A")),
      catalogWindow(QStringLiteral("Zed"), QStringLiteral("same"), {10, 10, 500, 300}, 1),
      catalogWindow(QStringLiteral("Zed"), QStringLiteral("same"), {10, 10, 500, 300}, 2),
      catalogWindow(QStringLiteral("Zed"), QStringLiteral("same"), {11, 10, 500, 300}, 3),
      catalogWindow(QStringLiteral("Alpha"), QStringLiteral("Z")),
      catalogWindow(QStringLiteral("alpha"), QString()),
  };
  const auto kept = RecordingSourceCatalog::filteredWindows(windows, kCatalogOwnPid, false);
  EXPECT_EQ(catalogTitles(kept), (QStringList{QStringLiteral("alpha"), QStringLiteral("Alpha - Z"),
                                              QStringLiteral("beta - A"), QStringLiteral("Zed - same"),
                                              QStringLiteral("Zed - same")}));
  // The duplicate's first copy is the one kept; the one a pixel away stays, in its order.
  EXPECT_EQ(kept[3].pid, 1);
  EXPECT_EQ(kept[4].pid, 3);
}

TEST(RecordingSourceCatalog, ASecondRefreshDuringALoadChangesNothing) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> loads{0};
  const UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/catalog.json"));
  RecordingSourceCatalog catalog(
      [&] {
        ++loads;
        released.wait();
        return Result<RecordingSourceCatalog::Content>(RecordingSourceCatalog::Content{
            {DisplayInfo{1, QStringLiteral("DP-1"), {0, 0, 1920, 1080}, true}},
            {catalogWindow(QStringLiteral("Editor"), QStringLiteral("a"))}});
      },
      kCatalogOwnPid, defaults);
  bool firstDone = false;
  bool secondDone = false;
  catalog.refresh([&] { firstDone = true; });
  EXPECT_TRUE(catalog.isLoading());
  catalog.refresh([&] { secondDone = true; });
  EXPECT_TRUE(secondDone) << "the second caller does not wait";
  EXPECT_TRUE(catalog.isLoading());
  EXPECT_TRUE(catalog.windows().isEmpty());
  release.set_value();
  ASSERT_TRUE(testsupport::waitUntil([&] { return firstDone; }));
  EXPECT_EQ(loads.load(), 1);
  EXPECT_FALSE(catalog.isLoading());
  EXPECT_EQ(catalog.displays().size(), 1);
  EXPECT_EQ(catalog.windows().size(), 1);
}

TEST(RecordingSourceCatalog, AFailedLoadEmptiesTheListsAndTheNextSuccessClearsTheError) {
  bool fail = false;
  const UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/catalog.json"));
  RecordingSourceCatalog catalog(
      [&fail]() -> Result<RecordingSourceCatalog::Content> {
        if (fail) return Result<RecordingSourceCatalog::Content>::failure(QStringLiteral("no server"));
        return RecordingSourceCatalog::Content{{DisplayInfo{1, QStringLiteral("DP-1"), {0, 0, 800, 600}, true}},
                                               {catalogWindow(QStringLiteral("Editor"), QStringLiteral("a"))}};
      },
      kCatalogOwnPid, defaults);
  QSignalSpy windowsChanged(&catalog, &RecordingSourceCatalog::windowsChanged);
  bool done = false;
  catalog.refresh([&] { done = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
  EXPECT_EQ(windowsChanged.size(), 1);

  // The same lists again: nobody is told.
  done = false;
  catalog.refresh([&] { done = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
  EXPECT_EQ(windowsChanged.size(), 1);

  fail = true;
  done = false;
  catalog.refresh([&] { done = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
  EXPECT_TRUE(catalog.displays().isEmpty());
  EXPECT_TRUE(catalog.windows().isEmpty());
  EXPECT_EQ(catalog.errorMessage(), QStringLiteral("no server"));

  fail = false;
  done = false;
  catalog.refresh([&] { done = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
  EXPECT_FALSE(catalog.errorMessage().has_value());
  EXPECT_EQ(catalog.windows().size(), 1);
}

}  // namespace
