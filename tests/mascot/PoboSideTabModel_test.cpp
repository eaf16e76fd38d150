#include "mascot/PoboSideTabModel.h"

#include "support/FakeMascotServices.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

PoboRecentItem recentItem(const QString &id, int createdSeconds, bool video = false,
                          std::optional<QString> text = std::nullopt) {
  PoboRecentItem item;
  item.id = id;
  item.name = id + QStringLiteral(".png");
  item.fileURL = QUrl::fromLocalFile(QStringLiteral("/captures/") + item.name);
  item.createdAt = QDateTime::fromSecsSinceEpoch(createdSeconds);
  item.isVideo = video;
  item.capturedText = std::move(text);
  return item;
}

QImage thumbnailOf(const QString &id) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(QColor::fromRgb(qHash(id) | 0xFF000000u));
  return image;
}

// A library and a thumbnail decoder the test answers by hand.
class SideTabModelTest : public testing::Test {
protected:
  SideTabModelTest() {
    model.onLeave = [this](std::function<void()> action) {
      ++leaves;
      action();
    };
    model.onClose = [this] { ++closes; };
  }

  // Answers the oldest outstanding thumbnail request.
  void answer(const QString &id) { pendingDone.takeFirst()(thumbnailOf(id)); }

  QStringList ids() const {
    QStringList result;
    for (const PoboRecent &recent : model.recents()) result << recent.id;
    return result;
  }

  testsupport::FakePoboLibraryFeed feed;
  testsupport::FakePoboHandoffs handoffs;
  PoboSideTabModel model{feed, handoffs, handoffs};
  QList<PoboRecentItem> &library = feed.library;
  QStringList &requests = feed.requests;
  QList<std::function<void(QImage)>> &pendingDone = feed.pendingDone;
  int leaves = 0;
  int closes = 0;
};

TEST_F(SideTabModelTest, FourNewestFirstStableOnEqualDates) {
  library = {recentItem("a", 1), recentItem("b", 2), recentItem("c", 3), recentItem("d", 4), recentItem("e", 5),
             recentItem("f", 6)};
  model.loadRecents();
  EXPECT_EQ(ids(), (QStringList{"f", "e", "d", "c"}));
  library = {recentItem("x", 7), recentItem("y", 7), recentItem("z", 1)};
  model.loadRecents();
  EXPECT_EQ(ids(), (QStringList{"x", "y", "z"}));
}

TEST_F(SideTabModelTest, EmptyLibraryRequestsNothing) {
  model.loadRecents();
  EXPECT_TRUE(model.recents().isEmpty());
  EXPECT_TRUE(requests.isEmpty());
}

TEST_F(SideTabModelTest, ThumbnailsComeOneAfterAnotherAndTextsGetNone) {
  library = {recentItem("shot", 3), recentItem("text", 2, false, QString()), recentItem("movie", 1, true)};
  model.loadRecents();
  EXPECT_EQ(requests, QStringList{"shot"}) << "one request at a time";
  answer("shot");
  EXPECT_EQ(requests, (QStringList{"shot", "movie"}));
  answer("movie");
  EXPECT_FALSE(model.recents()[0].image.isNull());
  EXPECT_TRUE(model.recents()[1].image.isNull());
  EXPECT_FALSE(model.recents()[2].image.isNull());
}

TEST_F(SideTabModelTest, ReloadKeepsShownThumbnailsAndDropsLateOnes) {
  library = {recentItem("a", 3), recentItem("b", 2), recentItem("c", 1)};
  model.loadRecents();
  answer("a");  // a is shown; b is being decoded
  model.loadRecents();
  EXPECT_FALSE(model.recents()[0].image.isNull()) << "carried over by id";
  EXPECT_EQ(requests, (QStringList{"a", "b", "b"}));
  answer("b");  // the old task's answer: dropped
  EXPECT_TRUE(model.recents()[1].image.isNull());
  EXPECT_EQ(requests.size(), 3) << "the old task goes no further";
  answer("b");
  EXPECT_FALSE(model.recents()[1].image.isNull());
  EXPECT_EQ(requests, (QStringList{"a", "b", "b", "c"}));
}

TEST_F(SideTabModelTest, OpeningRecentsGoesToTheirWindows) {
  const QStringList &opened = handoffs.opened;
  PoboRecentItem project = recentItem("rec", 3, true);
  project.sessionURL = QUrl::fromLocalFile(QStringLiteral("/recordings/take.glimmora-rec"));
  library = {project, recentItem("movie", 2, true), recentItem("shot", 1), recentItem("note", 0, false, QStringLiteral("hi"))};
  model.loadRecents();
  for (const PoboRecent &recent : model.recents()) model.open(recent);
  EXPECT_EQ(opened, (QStringList{"studio take.glimmora-rec", "studio movie.png", "annotate shot.png", "texts"}));
  EXPECT_EQ(leaves, 4);
}

TEST_F(SideTabModelTest, SearchIsTrimmed) {
  const QStringList &searched = handoffs.searched;
  model.setSearch(QStringLiteral("  invoice \n"));
  model.submitSearch();
  model.setSearch(QStringLiteral("   "));
  model.submitSearch();
  EXPECT_EQ(searched, (QStringList{"invoice", ""}));
  model.onLeave = nullptr;
  model.submitSearch();
  EXPECT_EQ(searched.size(), 2) << "without the leave hook nothing runs";
}

TEST_F(SideTabModelTest, OnlyImagesAreOpenedAndTheUnpinnedPanelFolds) {
  const QList<QUrl> &opened = handoffs.images;
  const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/tmp/shot.PNG"));
  const QUrl text = QUrl::fromLocalFile(QStringLiteral("/tmp/notes.txt"));
  model.openImages({text});
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(closes, 0) << "no image: the panel stays open";
  model.openImages({picture, text, QUrl::fromLocalFile(QStringLiteral("/tmp/photo.jpeg"))});
  EXPECT_EQ(opened, (QList<QUrl>{picture, QUrl::fromLocalFile(QStringLiteral("/tmp/photo.jpeg"))}));
  EXPECT_EQ(closes, 1);
  model.setPinned(true);
  model.openImages({picture});
  EXPECT_EQ(closes, 1) << "a pinned panel stays";
}

TEST(PoboRecentItem, DurationTextForVideos) {
  PoboRecentItem item;
  EXPECT_EQ(item.durationText(), QStringLiteral("\u2014"));
  item.duration = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(item.durationText(), QStringLiteral("\u2014"));
  item.duration = 65.5;
  EXPECT_EQ(item.durationText(), QStringLiteral("1:06"));
  item.duration = 3725;
  EXPECT_EQ(item.durationText(), QStringLiteral("1:02:05"));
}

TEST(PoboSideTabModel, WritesNotifyOnlyOnChange) {
  testsupport::FakePoboLibraryFeed feed;
  testsupport::FakePoboHandoffs handoffs;
  PoboSideTabModel model{feed, handoffs, handoffs};
  int changes = 0;
  QObject::connect(&model, &PoboSideTabModel::searchChanged, [&] { ++changes; });
  QObject::connect(&model, &PoboSideTabModel::pinnedChanged, [&] { ++changes; });
  model.setSearch(QStringLiteral("a"));
  model.setSearch(QStringLiteral("a"));
  model.setPinned(false);
  model.setPinned(true);
  EXPECT_EQ(changes, 2);
  model.requestSearchFocus();
  model.requestSearchFocus();
  EXPECT_EQ(model.focusSearch(), 2);
}

}  // namespace
