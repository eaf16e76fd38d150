#include "annotation/widgets/AnnotationWallpaperFillPicker.h"

#include "AnnotationTestImages.h"
#include "WallpaperPickerServices.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/widgets/AnnotationEditorWindow.h"
#include "capture/ScreenshotHistoryStore.h"
#include "support/StillsOnlyRecordings.h"
#include "annotation/UnsplashBrowser.h"
#include "annotation/UnsplashClient.h"
#include "annotation/widgets/AnnotationDashedAddTile.h"
#include "annotation/widgets/UnsplashBackgroundSection.h"
#include "platform/UserDefaults.h"
#include "support/InMemoryKeychain.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/InspectorTile.h"
#include "ui/KitLabel.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

AnnotationCustomWallpaper wallpaperPickerFile(const QString &name) {
  return {annotationtest::writeImage(name, annotationtest::quadrants(27, 20))};
}

TEST(WallpaperPickerRecents, TheCurrentWallpaperIsAlwaysAmongTheFirstFive) {
  QList<AnnotationCustomWallpaper> recent;
  for (int i = 0; i < 8; ++i) recent << wallpaperPickerFile(QStringLiteral("recent-%1.png").arg(i));
  const AnnotationCustomWallpaper fresh = wallpaperPickerFile(QStringLiteral("fresh.png"));
  const AnnotationCustomWallpaper gone{QUrl::fromLocalFile(QStringLiteral("/nonexistent/gone.png"))};
  // The current one stored with "." components is still the recent entry.
  const AnnotationCustomWallpaper dotted{
      QUrl::fromLocalFile(QFileInfo(recent.at(6).url.toLocalFile()).path() + QStringLiteral("/./recent-6.png"))};
  struct Row {
    const char *what;
    std::optional<AnnotationCustomWallpaper> current;
    QList<AnnotationCustomWallpaper> expected;
  };
  const QList<Row> rows{
      {"no current", std::nullopt, recent.mid(0, 5)},
      {"current at 2", recent.at(2), recent.mid(0, 5)},
      {"current at 6", recent.at(6), QList{recent.at(6)} + recent.mid(0, 4)},
      {"current with dot components", dotted, QList{dotted} + recent.mid(0, 4)},
      {"current not in the list", fresh, QList{fresh} + recent.mid(0, 4)},
      {"current file gone", gone, recent.mid(0, 5)},
  };
  for (const Row &row : rows)
    EXPECT_EQ(AnnotationWallpaperFillPicker::visibleRecentWallpapers(recent, row.current), row.expected) << row.what;
  EXPECT_EQ(AnnotationWallpaperFillPicker::visibleRecentWallpapers({}, fresh), QList{fresh});
}

// A picker over a store and a photo search of its own, recording what it calls.
class WallpaperFillPickerTest : public testing::Test {
protected:
  std::unique_ptr<AnnotationWallpaperFillPicker> makePicker(QList<AnnotationWallpaperPack> packs = {}) {
    AnnotationWallpaperStore &store = services.makeStore(packs);
    AnnotationWallpaperFillPicker::Callbacks callbacks;
    callbacks.style = [this] { return style; };
    callbacks.setStyle = [this](const AnnotationBackgroundStyle &next) {
      calls << QStringLiteral("set");
      style = next;
    };
    callbacks.rememberedWallpaper = [this] { return remembered; };
    callbacks.onEditorAction = [this] { calls << QStringLiteral("action"); };
    callbacks.onPickWallpaper = [this] { calls << QStringLiteral("pick"); };
    callbacks.onSelectWallpaper = [this](const AnnotationCustomWallpaper &) {
      calls << QStringLiteral("select:") + QString::number(services.store->recentWallpapers().size());
    };
    return std::make_unique<AnnotationWallpaperFillPicker>(store, *services.browser, services.previews, std::move(packs),
                                                           std::move(callbacks));
  }

  annotationtest::WallpaperPickerServices services;
  AnnotationBackgroundStyle style;
  std::optional<AnnotationCustomWallpaper> remembered;
  QStringList calls;
};

TEST_F(WallpaperFillPickerTest, AChoiceIsRecordedAsRecentBeforeTheFillChanges) {
  auto picker = makePicker();
  EXPECT_TRUE(picker->recentTiles().isEmpty());
  ASSERT_NE(picker->addTile(), nullptr);
  ASSERT_NE(picker->unsplashSection(), nullptr);
  picker->addTile()->click();
  EXPECT_EQ(calls, (QStringList{"action", "pick"}));

  calls.clear();
  const AnnotationCustomWallpaper chosen = wallpaperPickerFile(QStringLiteral("chosen.png"));
  picker->chooseWallpaper(chosen);
  EXPECT_EQ(calls, (QStringList{"action", "select:1", "set"}));
  EXPECT_EQ(style, AnnotationBackgroundStyle::customWallpaper(chosen));
  ASSERT_EQ(picker->recentTiles().size(), 1);
  EXPECT_TRUE(picker->recentTiles().first()->isSelected());

  // A remembered wallpaper under a colour fill shows first but is not selected.
  style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().first());
  remembered = wallpaperPickerFile(QStringLiteral("remembered.png"));
  picker->refresh();
  ASSERT_EQ(picker->recentTiles().size(), 2);
  EXPECT_EQ(picker->recentTiles().first()->accessibleName(), QStringLiteral("remembered"));
  EXPECT_FALSE(picker->recentTiles().first()->isSelected());
  EXPECT_FALSE(picker->recentTiles().last()->isSelected());
}

TEST_F(WallpaperFillPickerTest, APackShowsThreeWallpapersUntilItIsUnfolded) {
  const AnnotationWallpaperPack pack{QStringLiteral("coast"), QStringLiteral("Coast"), QStringLiteral("Seven photos"),
                                     QUrl(QStringLiteral("https://example.com/coast.zip")), QStringLiteral("Ana"),
                                     QUrl(QStringLiteral("https://example.com/ana"))};
  const AnnotationWallpaperPack empty{QStringLiteral("hills"), QStringLiteral("Hills"), QStringLiteral("Not yet here"),
                                      QUrl(QStringLiteral("https://example.com/hills.zip")), QStringLiteral("Bo"),
                                      QUrl(QStringLiteral("https://example.com/bo"))};
  QDir().mkpath(services.root + QStringLiteral("/Wallpapers/coast"));
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(annotationtest::quadrants(27, 20).save(services.root + QStringLiteral("/Wallpapers/coast/%1.png").arg(i)));
  auto picker = makePicker({pack, empty});
  auto labels = [&](const QString &id) {
    QStringList texts;
    for (KitLabel *label : picker->packSection(id)->findChildren<KitLabel *>()) texts << label->text();
    return texts;
  };
  ASSERT_NE(picker->packSection(QStringLiteral("coast")), nullptr);
  EXPECT_EQ(picker->packSection(QStringLiteral("coast"))->findChildren<InspectorTile *>().size(), 3);
  EXPECT_TRUE(labels(QStringLiteral("coast")).contains(QStringLiteral("Show All 7")));
  EXPECT_TRUE(labels(QStringLiteral("coast")).contains(QStringLiteral("Wallpapers by Ana ↗")));
  // "Show All" unfolds the pack, "Show Less" folds it again.
  const auto clickLabel = [&](const QString &text) {
    for (KitLabel *label : picker->packSection(QStringLiteral("coast"))->findChildren<KitLabel *>())
      if (label->text() == text) QTest::mouseClick(label, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  };
  clickLabel(QStringLiteral("Show All 7"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return labels(QStringLiteral("coast")).contains(QStringLiteral("Show Less")); }));
  EXPECT_EQ(picker->packSection(QStringLiteral("coast"))->findChildren<InspectorTile *>().size(), 7);
  clickLabel(QStringLiteral("Show Less"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return labels(QStringLiteral("coast")).contains(QStringLiteral("Show All 7")); }));
  EXPECT_EQ(picker->packSection(QStringLiteral("coast"))->findChildren<InspectorTile *>().size(), 3);
  // A pack with nothing installed offers its download instead.
  ASSERT_NE(picker->packSection(QStringLiteral("hills")), nullptr);
  EXPECT_TRUE(picker->packSection(QStringLiteral("hills"))->findChildren<InspectorTile *>().isEmpty());
  EXPECT_FALSE(picker->packSection(QStringLiteral("hills"))->findChildren<KitButton *>().isEmpty());
}

TEST(WallpaperFillPickerWindow, AWallpaperPickedInTheWindowIsARecentOneOnItsWallpaperPage) {
  const QUrl file = annotationtest::writeImage(QStringLiteral("picker-capture.png"), annotationtest::quadrants(60, 40));
  testsupport::StillsHistory history(testsupport::sandboxHome() + QStringLiteral("/picker-history"));
  const QUrl capture = history.store.importScreenshot(file, std::nullopt, std::nullopt);
  const QUrl wallpaper = annotationtest::writeImage(QStringLiteral("picked-wall.png"), annotationtest::quadrants(27, 20));
  {
    annotationtest::WallpaperPickerServices parts;
    parts.dialogs.wallpaperAnswer = wallpaper;
    AnnotationEditorWindow window(capture, parts.editor(), parts.shelf, parts.openEditors, parts.dialogs, parts.policy,
                                  parts.models.model(history.store));
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.hasImage(); }));
    auto *picker = window.inspector()->findChild<AnnotationWallpaperFillPicker *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isVisible());
    window.pickCustomWallpaper();
    const QList<AnnotationCustomWallpaper> recent = parts.store->recentWallpapers();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first().url, wallpaper);
    // The fill is a wallpaper now, so the fill chooser shows its wallpaper page.
    EXPECT_TRUE(picker->isVisible());
    ASSERT_FALSE(picker->recentTiles().isEmpty());
    EXPECT_TRUE(picker->recentTiles().first()->isSelected());
  }
}

TEST_F(WallpaperFillPickerTest, AFailedPackDownloadShowsItsMessageUnderTheRow) {
  testsupport::LocalHttpServer server;
  server.answer("/hills.zip", {404, "gone", {}});
  const AnnotationWallpaperPack pack{QStringLiteral("hills"), QStringLiteral("Hills"), QStringLiteral("Soon"),
                                     server.url("/hills.zip"), QStringLiteral("Bo"), QUrl(QStringLiteral("https://example.com/bo"))};
  auto picker = makePicker({pack});
  const auto row = [&] { return picker->packSection(QStringLiteral("hills"))->findChild<KitButton *>(); };
  const auto texts = [&] {
    QStringList shown;
    for (KitLabel *label : picker->packSection(QStringLiteral("hills"))->findChildren<KitLabel *>()) shown << label->text();
    return shown;
  };
  ASSERT_NE(row(), nullptr);
  row()->click();
  EXPECT_FALSE(row()->isEnabled());  // installing
  ASSERT_TRUE(testsupport::waitUntil([&] { return texts().contains(QStringLiteral("Download failed with HTTP 404.")); }));
  EXPECT_TRUE(row()->isEnabled());
}

}  // namespace
