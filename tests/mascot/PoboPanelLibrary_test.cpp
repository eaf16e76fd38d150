// The quick panel over a real capture library: its recents, thumbnails,
// reloads and searches go through the library model.
#include "app/AppPoboLibrary.h"
#include "library/CaptureLibraryModel.h"
#include "support/FakeLibraryServices.h"
#include "support/FakeMascotServices.h"
#include "library/CaptureLibraryThumbnails.h"
#include "mascot/PoboSideTabModel.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

class PanelLibraryTest : public testing::Test {
protected:
  PanelLibraryTest() {
    root = testsupport::sandboxHome() + QStringLiteral("/panel-library-") +
           QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(root + QStringLiteral("/History"));
    QDir().mkpath(root + QStringLiteral("/Recordings"));
    services.history.directory = root + QStringLiteral("/History");
    services.history.recordings = root + QStringLiteral("/Recordings");
    library.installOpener([this] { ++opened; });
    // Decodes run on the thumbnail workers and may outlive the test: they
    // share what they record rather than reach into the fixture.
    services.pictures.load = [decodes = decodes](const QString &path, int) {
      {
        const std::lock_guard lock(decodes->mutex);
        decodes->names << QFileInfo(path).completeBaseName();
      }
      QImage image(8, 8, QImage::Format_ARGB32);
      image.fill(Qt::red);
      return image;
    };
    panel.onLeave = [](std::function<void()> action) { action(); };
  }

  void add(const QString &name, int createdSeconds, std::optional<QString> text = std::nullopt) {
    testsupport::writeFile(root + QStringLiteral("/History/") + name + QStringLiteral(".png"), "png");
    CaptureLibraryHistorySnapshot snapshot;
    snapshot.id = QUuid::createUuid();
    snapshot.name = name;
    snapshot.fileName = name + QStringLiteral(".png");
    snapshot.createdAt = QDateTime::fromSecsSinceEpoch(createdSeconds);
    snapshot.modifiedAt = snapshot.createdAt;
    snapshot.capturedText = std::move(text);
    records.push_back(snapshot);
  }

  bool scan() {
    QSignalSpy refreshed(&library, &CaptureLibraryModel::refreshed);
    feed.refresh();
    return refreshed.wait(5000);
  }

  QStringList recentNames() const {
    QStringList names;
    for (const PoboRecent &recent : panel.recents()) names << recent.name;
    return names;
  }

  QString root;
  testsupport::FakeLibraryServices services;
  std::vector<CaptureLibraryHistorySnapshot> &records = services.history.records;
  CaptureLibraryModel library{services.history, services.projects, services.pictures, services.neighbours, services.shelf};
  CaptureLibraryThumbnails thumbnails{services.pictures};
  AppPoboLibrary feed{library, thumbnails};
  testsupport::FakePoboHandoffs editors;
  PoboSideTabModel panel{feed, feed, editors};
  struct Decodes {
    std::mutex mutex;
    QStringList names;
  };
  std::shared_ptr<Decodes> decodes = std::make_shared<Decodes>();
  QStringList decoded() const {
    const std::lock_guard lock(decodes->mutex);
    return decodes->names;
  }
  int opened = 0;
};

TEST_F(PanelLibraryTest, RecentsAreTheLibrarysFourNewestWithTheirThumbnails) {
  add(QStringLiteral("one"), 100);
  add(QStringLiteral("two"), 200);
  add(QStringLiteral("words"), 300, QStringLiteral("Quarterly report"));
  add(QStringLiteral("four"), 400);
  add(QStringLiteral("five"), 500);
  add(QStringLiteral("six"), 600);
  ASSERT_TRUE(scan());

  panel.loadRecents();
  EXPECT_EQ(recentNames(), (QStringList{"six", "five", "four", "words"}));
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return std::count_if(panel.recents().cbegin(), panel.recents().cend(),
                         [](const PoboRecent &recent) { return !recent.image.isNull(); }) == 3;
  }));
  // The text capture asks for no picture.
  EXPECT_EQ(decoded(), (QStringList{"six", "five", "four"}));
  EXPECT_TRUE(panel.recents()[3].image.isNull());
  EXPECT_TRUE(panel.recents()[3].item.capturedText.has_value());
}

TEST_F(PanelLibraryTest, ANewScanOfTheLibraryReachesTheWatch) {
  add(QStringLiteral("first"), 100);
  ASSERT_TRUE(scan());
  QObject context;
  int changes = 0;
  const QMetaObject::Connection watch = feed.watchContent(&context, [&] {
    ++changes;
    panel.loadRecents();
  });
  ASSERT_TRUE(watch);
  add(QStringLiteral("second"), 200);
  ASSERT_TRUE(scan());
  EXPECT_GE(changes, 1);
  EXPECT_EQ(recentNames(), (QStringList{"second", "first"}));
}

TEST_F(PanelLibraryTest, ASubmittedSearchOpensTheLibraryOnEverythingWithTheTrimmedText) {
  add(QStringLiteral("report"), 100);
  ASSERT_TRUE(scan());
  struct SearchCase {
    QString typed;
    QString searched;
  };
  const std::vector<SearchCase> cases{{QStringLiteral("  report \n"), QStringLiteral("report")},
                                      {QStringLiteral("   "), QString()}};
  for (const SearchCase &row : cases) {
    SCOPED_TRACE(row.typed.toStdString());
    library.setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
    library.setSearchText(QStringLiteral("older search"));
    const int before = opened;
    panel.setSearch(row.typed);
    panel.submitSearch();
    EXPECT_EQ(opened, before + 1);
    EXPECT_EQ(library.scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::all));
    EXPECT_EQ(library.searchText(), row.searched);
  }
}

TEST_F(PanelLibraryTest, OpeningARecentTextShowsTheLibrarysTextsAndTheLibraryRowKeepsItsScope) {
  add(QStringLiteral("words"), 100, QStringLiteral("Quarterly report"));
  ASSERT_TRUE(scan());
  panel.loadRecents();
  ASSERT_EQ(panel.recents().size(), 1);
  library.setSearchText(QStringLiteral("older search"));
  panel.open(panel.recents().first());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(library.scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  EXPECT_TRUE(library.searchText().isEmpty());

  library.setSearchText(QStringLiteral("kept"));
  panel.openLibrary();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(library.scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  EXPECT_EQ(library.searchText(), QStringLiteral("kept"));
}

TEST_F(PanelLibraryTest, AnItemGoneFromTheLibraryBeforeItsThumbnailGetsNoPicture) {
  add(QStringLiteral("kept"), 200);
  ASSERT_TRUE(scan());
  PoboRecentItem gone = AppPoboLibrary::recentItem(library.items().front());
  gone.id = QStringLiteral("no such capture");
  QObject context;
  std::optional<QImage> answer;
  feed.thumbnail(gone, &context, [&](QImage image) { answer = image; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_TRUE(answer->isNull());
  EXPECT_TRUE(decoded().isEmpty());
}

}  // namespace
