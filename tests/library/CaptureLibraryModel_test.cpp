#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibrarySearch.h"
#include "library/LibraryModelFixture.h"
#include "library/LibraryPrinters.h"
#include "platform/EnumNames.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// A model over a history of its own, with an index whose analyses the tests set.
class LibraryModelTest : public LibraryModelFixture {
protected:
  void SetUp() override {
    makeLibrary(QStringLiteral("model-"));
    model->searchDelayMs = 20;
  }

  CaptureLibraryHistorySnapshot &add(const QString &name, int createdSeconds, std::optional<QString> text = std::nullopt,
                                     std::optional<CaptureSource> source = std::nullopt) {
    return addRecord(name, createdSeconds, std::move(text), std::move(source));
  }

  QString idOf(const QString &name) const {
    for (const auto &record : records)
      if (record.name == name) return record.id.toString(QUuid::WithoutBraces).toUpper();
    return {};
  }

  QStringList visibleNames() const {
    QStringList names;
    for (const auto &item : model->visibleItems()) names << item.name;
    return names;
  }

  bool refreshAndWait() {
    QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
    model->refresh();
    return refreshed.wait(5000);
  }

  // Waits for the list made off the GUI thread for the scope, order or search chosen last.
  [[nodiscard]] bool listed() const {
    return testsupport::waitUntil([&] { return !model->isListing(); });
  }

  bool searchAndWait(const QString &text) {
    const int revision = model->contentRevision();
    QSignalSpy selection(model.get(), &CaptureLibraryModel::selectionChanged);
    model->setSearchText(text);
    return testsupport::waitUntil([&] { return selection.count() > 0; }) || model->contentRevision() != revision;
  }

  static CaptureSource source(const char *name, const char *bundle = nullptr) {
    CaptureSource value;
    value.appName = QString::fromUtf8(name);
    if (bundle) value.bundleIdentifier = QString::fromUtf8(bundle);
    return value;
  }

};

TEST_F(LibraryModelTest, ABurstOfRefreshesScansOnce) {
  add(QStringLiteral("a"), 1);
  QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
  QSignalSpy items(model.get(), &CaptureLibraryModel::itemsChanged);
  model->refresh();
  EXPECT_TRUE(model->isLoading());
  model->refresh();
  model->refresh();
  ASSERT_TRUE(refreshed.wait(5000));
  QTest::qWait(250);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(items.count(), 1);
  EXPECT_FALSE(model->isLoading());
  EXPECT_EQ(model->items().size(), 1u);
  // An unchanged rescan publishes nothing new.
  const int revision = model->contentRevision();
  ASSERT_TRUE(refreshAndWait());
  EXPECT_EQ(items.count(), 1);
  EXPECT_EQ(model->contentRevision(), revision);
}

TEST_F(LibraryModelTest, CountsByKind) {
  for (int i = 0; i < 4; ++i) add(QStringLiteral("shot%1").arg(i), i);
  add(QStringLiteral("text1"), 10, QStringLiteral("hello"));
  add(QStringLiteral("text2"), 11, QString());
  for (int i = 0; i < 2; ++i) {
    const QString folder = root + QStringLiteral("/Recordings/R%1.glimmora-rec").arg(i);
    testsupport::writeFile(folder + QStringLiteral("/screen.mov"), "movie");
  }
  ASSERT_TRUE(refreshAndWait());
  EXPECT_EQ(model->count(CaptureLibraryFilter::all), 8);
  EXPECT_EQ(model->count(CaptureLibraryFilter::screenshots), 4);
  EXPECT_EQ(model->count(CaptureLibraryFilter::texts), 2);
  EXPECT_EQ(model->count(CaptureLibraryFilter::recordings), 2);
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("text2"), QStringLiteral("text1")}));
}

TEST_F(LibraryModelTest, FacetsOrderByCountThenNameWithOtherLast) {
  add(QStringLiteral("a"), 1, std::nullopt, source("App 10"));
  add(QStringLiteral("b"), 2, std::nullopt, source("App 2"));
  add(QStringLiteral("c"), 3, std::nullopt, source("Kate", "org.kde.kate"));
  add(QStringLiteral("d"), 4, std::nullopt, source("Kate"));
  add(QStringLiteral("e"), 5, std::nullopt, source("Kate", "org.kde.kate"));
  ASSERT_TRUE(refreshAndWait());
  QStringList apps;
  for (const auto &facet : model->appFacets()) apps << facet.id + QLatin1Char('=') + QString::number(facet.count);
  EXPECT_EQ(apps, (QStringList{QStringLiteral("org.kde.kate=2"), QStringLiteral("App 2=1"), QStringLiteral("App 10=1"),
                               QStringLiteral("Kate=1")}));
  model->setScope(CaptureLibraryScope::app(QStringLiteral("org.kde.kate")));
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("e"), QStringLiteral("c")}));
}

TEST_F(LibraryModelTest, CategoryFacetsAndScopesFollowTheIndex) {
  const char *names[] = {"o1", "o2", "o3", "o4", "o5", "h1", "h2", "h3", "c1", "c2", "c3"};
  for (int i = 0; i < 11; ++i) add(QString::fromLatin1(names[i]), i);
  ASSERT_TRUE(refreshAndWait());
  model->setScope(CaptureLibraryScope::category(CaptureCategory::code));
  ASSERT_TRUE(listed());
  EXPECT_TRUE(model->visibleItems().empty());
  // Stored analyses: the index loads them and the model follows.
  CaptureLibraryIndexStore &store = index->store();
  for (const auto &record : records) {
    CaptureAnalysis analysis;
    analysis.id = record.id.toString(QUuid::WithoutBraces).toUpper();
    const QChar kind = record.name.at(0);
    analysis.category = kind == QLatin1Char('o') ? CaptureCategory::other : kind == QLatin1Char('h') ? CaptureCategory::chat : CaptureCategory::code;
    (void)store.save(analysis, std::nullopt).result();
  }
  index->start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->visibleItems().size() == 3; }));
  std::vector<CaptureLibraryCategoryFacet> expected{{CaptureCategory::code, 3}, {CaptureCategory::chat, 3}, {CaptureCategory::other, 5}};
  EXPECT_EQ(model->categoryFacets(), expected);
}

TEST_F(LibraryModelTest, SortOrdersBreakTiesById) {
  add(QStringLiteral("File 10"), 5);
  add(QStringLiteral("File 2"), 5);
  // Changed after its files were written, so its record's date counts.
  add(QStringLiteral("file 3"), 1).modifiedAt = QDateTime::currentDateTime().addDays(1);
  ASSERT_TRUE(refreshAndWait());
  const bool aFirst = idOf(QStringLiteral("File 2")) < idOf(QStringLiteral("File 10"));
  const QStringList tie = aFirst ? QStringList{QStringLiteral("File 2"), QStringLiteral("File 10")}
                                 : QStringList{QStringLiteral("File 10"), QStringLiteral("File 2")};
  EXPECT_EQ(visibleNames().mid(0, 2), tie);
  model->setSortOrder(CaptureLibrarySort::oldest);
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames().mid(1, 2), tie);
  model->setSortOrder(CaptureLibrarySort::name);
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("File 2"), QStringLiteral("file 3"), QStringLiteral("File 10")}));
  model->setSortOrder(CaptureLibrarySort::modified);
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames().first(), QStringLiteral("file 3"));
  const int revision = model->contentRevision();
  model->setSortOrder(CaptureLibrarySort::modified);
  ASSERT_TRUE(listed());
  EXPECT_EQ(model->contentRevision(), revision);
}

TEST_F(LibraryModelTest, SearchFindsEveryTokenAndPrunesTheSelection) {
  add(QStringLiteral("Budget review"), 1);
  add(QStringLiteral("Review of the plan"), 2);
  add(QStringLiteral("Holiday"), 3, QStringLiteral("Plan a trip"));
  ASSERT_TRUE(refreshAndWait());
  model->setSelection({idOf(QStringLiteral("Holiday")), idOf(QStringLiteral("Budget review"))});
  ASSERT_TRUE(searchAndWait(QStringLiteral("PLAN")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->searchTokens() == QStringList{QStringLiteral("plan")}; }));
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("Holiday"), QStringLiteral("Review of the plan")}));
  EXPECT_EQ(model->selection(), QSet<QString>{idOf(QStringLiteral("Holiday"))});
  ASSERT_TRUE(searchAndWait(QStringLiteral("plan review")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return visibleNames() == QStringList{QStringLiteral("Review of the plan")}; }));
  // Blank text shows everything again without tokens.
  ASSERT_TRUE(searchAndWait(QStringLiteral("   ")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->visibleItems().size() == 3 && model->searchTokens().isEmpty(); }));
}

TEST_F(LibraryModelTest, ARescanBringsTheSearchDocumentsUpToDate) {
  add(QStringLiteral("Budget"), 1);
  add(QStringLiteral("Holiday"), 2, QStringLiteral("Plan a trip"));
  add(QStringLiteral("Gone soon"), 3);
  ASSERT_TRUE(refreshAndWait());
  const auto documentsMatch = [&] {
    if (model->items().empty()) return false;
    for (const auto &item : model->items())
      if (model->searchDocument(item.id) != CaptureLibrarySearch::document(item, std::nullopt, QTimeZone::systemTimeZone())) return false;
    return true;
  };
  ASSERT_TRUE(testsupport::waitUntil(documentsMatch));
  const QString gone = idOf(QStringLiteral("Gone soon"));
  EXPECT_FALSE(model->searchDocument(gone).isEmpty());
  // One record renamed, one removed: the next scan rewrites the one and drops the other.
  records[0].name = QStringLiteral("Quarterly numbers");
  records.pop_back();
  ASSERT_TRUE(refreshAndWait());
  ASSERT_TRUE(testsupport::waitUntil(documentsMatch));
  EXPECT_TRUE(model->searchDocument(idOf(QStringLiteral("Quarterly numbers"))).contains(QStringLiteral("quarterly")));
  EXPECT_TRUE(model->searchDocument(gone).isEmpty());
  ASSERT_TRUE(searchAndWait(QStringLiteral("quarterly")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return visibleNames() == QStringList{QStringLiteral("Quarterly numbers")}; }));
}

TEST_F(LibraryModelTest, RevealShowsAndSelectsOnlyThatItem) {
  add(QStringLiteral("Alpha"), 1);
  add(QStringLiteral("Beta"), 2, QStringLiteral("text"));
  ASSERT_TRUE(refreshAndWait());
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  ASSERT_TRUE(listed());
  model->reveal(QStringLiteral("no such id"));
  EXPECT_FALSE(model->isListing());
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("Beta")});
  model->reveal(idOf(QStringLiteral("Alpha")));
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::all));
  EXPECT_EQ(model->selection(), QSet<QString>{idOf(QStringLiteral("Alpha"))});
  // The list that shows it lands later and keeps the selection.
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Alpha")}));
  EXPECT_EQ(model->selection(), QSet<QString>{idOf(QStringLiteral("Alpha"))});
  EXPECT_EQ(model->selectedItems().size(), 1u);
}

TEST_F(LibraryModelTest, NoticesReplaceEachOtherAndClear) {
  model->noticeDurationMs = 150;
  model->say(QStringLiteral("first"));
  QTest::qWait(80);
  model->say(QStringLiteral("second"));
  QTest::qWait(100);
  EXPECT_EQ(model->notice(), QStringLiteral("second"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->notice(); }));
}

TEST_F(LibraryModelTest, AShowBeforeTheOpenerWaitsForIt) {
  model->setSearchText(QStringLiteral("x"));
  model->show(CaptureLibraryFilter::recordings);
  EXPECT_TRUE(model->pendingOpen());
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::recordings));
  EXPECT_TRUE(model->searchText().isEmpty());
  int opens = 0;
  model->installOpener([&] { ++opens; });
  EXPECT_EQ(opens, 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return opens == 1; }));
  EXPECT_FALSE(model->pendingOpen());
}

}  // namespace

namespace {

// A change of the history, made to the fixture's records.
struct HistoryChange {
  const char *name;
  std::function<void()> apply;
};

}  // namespace

// A scan that changes a few items amends the visible list and the facets in
// place; whatever the order and scope, they equal what a model that counts
// everything anew makes of the same history.
TEST_F(LibraryModelTest, AmendedItemsEqualAWholeRecount) {
  model->refreshDelayMs = 0;
  const auto kate = source("Kate", "org.kde.kate");
  for (int i = 0; i < 30; ++i) {
    const QString name = QStringLiteral("Capture %1").arg(i % 7 == 0 ? 5 : i);  // some names repeat
    add(name, 100 + (i % 10) * 10, i % 5 == 0 ? std::optional(QStringLiteral("words %1").arg(i)) : std::nullopt,
        i % 3 == 0 ? std::optional(kate) : i % 3 == 1 ? std::optional(source("App 2")) : std::nullopt);
  }
  const auto recordNamed = [this](const QString &name) -> CaptureLibraryHistorySnapshot & {
    return *std::find_if(records.begin(), records.end(), [&](const auto &record) { return record.name == name; });
  };
  const std::vector<HistoryChange> changes = {
      {"a newest capture", [this] { add(QStringLiteral("Newest"), 1000); }},
      {"an oldest capture", [this] { add(QStringLiteral("Oldest"), 1); }},
      {"a capture dated like others", [this] { add(QStringLiteral("Tied"), 150, std::nullopt, source("Kate")); }},
      {"a text capture from an app", [this] {
         add(QStringLiteral("Text"), 155, QStringLiteral("read"), source("App 2"));
       }},
      {"a capture removed", [this] { records.erase(records.begin() + 4); }},
      {"a rename", [&] { recordNamed(QStringLiteral("Capture 8")).name = QStringLiteral("aardvark"); }},
      {"a rename that differs only in case", [&] {
         recordNamed(QStringLiteral("Capture 9")).name = QStringLiteral("capture 5");
       }},
      {"a newer modification", [&] {
         recordNamed(QStringLiteral("Capture 11")).modifiedAt = QDateTime::fromSecsSinceEpoch(5000);
       }},
      {"another app", [&] { recordNamed(QStringLiteral("Capture 13")).source = source("Kate", "org.kde.kate"); }},
      {"the last capture of an app removed", [this] {
         records.erase(std::remove_if(records.begin(), records.end(),
                                        [](const auto &record) { return record.source && record.source->appName == QLatin1String("App 2"); }),
                         records.end());
       }},
      {"several removed and added at once", [this] {
         records.erase(records.begin(), records.begin() + 3);
         add(QStringLiteral("Batch a"), 120);
         add(QStringLiteral("Batch b"), 999, QStringLiteral("more words"));
       }},
      {"a batch of captures among the others and removals between them", [this] {
         records.erase(records.begin() + 6);
         records.erase(records.begin() + 2);
         for (int i = 0; i < 6; ++i) add(QStringLiteral("Burst %1").arg(i), 1001 + i);
         add(QStringLiteral("Burst tied"), 150, std::nullopt, source("Kate", "org.kde.kate"));
         add(QStringLiteral("Burst old"), 2, QStringLiteral("burst words"));
       }},
  };
  const std::vector<std::optional<CaptureLibraryScope>> scopes = {
      CaptureLibraryScope::kind(CaptureLibraryFilter::all), CaptureLibraryScope::kind(CaptureLibraryFilter::texts),
      CaptureLibraryScope::app(QStringLiteral("org.kde.kate"))};
  const auto baseline = records;
  const auto ids = [](const std::vector<CaptureLibraryItem> &items) {
    QStringList list;
    for (const auto &item : items) list << item.name + QLatin1Char('#') + item.id;
    return list;
  };
  const auto apps = [](const std::vector<CaptureLibraryAppFacet> &facets) {
    QStringList list;
    for (const auto &facet : facets) list << facet.id + QLatin1Char('=') + facet.name + QLatin1Char('/') + QString::number(facet.count);
    return list;
  };
  for (const CaptureLibrarySort order : enumCases<CaptureLibrarySort>()) {
    for (size_t scopeIndex = 0; scopeIndex < scopes.size(); ++scopeIndex) {
      const auto &scope = scopes[scopeIndex];
      records = baseline;
      model->setSortOrder(order);
      model->setScope(scope);
      ASSERT_TRUE(refreshAndWait());
      ASSERT_TRUE(listed());
      if (!model->visibleItems().empty()) model->setSelection({model->visibleItems().back().id});
      for (const HistoryChange &change : changes) {
        SCOPED_TRACE(testing::Message() << change.name << ", order " << int(order) << ", scope " << scopeIndex);
        const std::vector<CaptureLibraryItem> shownBefore = model->visibleItems();
        const int revisionBefore = model->contentRevision();
        change.apply();
        ASSERT_TRUE(refreshAndWait());
        ASSERT_TRUE(listed());
        // The steps a view follows lead from the list it showed to the new one.
        // (A change of a large share gives a whole new list and no steps.)
        const auto edits = model->visibleEditsSince(revisionBefore);
        if (std::string_view(change.name) == "a newest capture") {
          ASSERT_TRUE(edits.has_value());
          EXPECT_EQ(edits->size(), scopeIndex == 0 ? 1u : 0u) << "one step, or none where the scope leaves it out";
        }
        std::vector<CaptureLibraryItem> followed = shownBefore;
        for (const CaptureLibraryVisibleEdit &edit : edits ? *edits : std::vector<CaptureLibraryVisibleEdit>{}) {
          ASSERT_GE(edit.row, 0);
          ASSERT_LE(size_t(edit.row), followed.size() - (edit.inserted ? 0 : 1));
          if (edit.inserted)
            followed.insert(followed.begin() + edit.row, *edit.inserted);
          else
            followed.erase(followed.begin() + edit.row);
        }
        if (edits) {
          EXPECT_EQ(ids(followed), ids(model->visibleItems()));
          EXPECT_TRUE(followed == model->visibleItems()) << "the steps carry the items as they are now";
        }
        const auto made = testsupport::makeLibraryModel(services);
        CaptureLibraryModel &whole = *made;
        whole.refreshDelayMs = 0;
        whole.setSortOrder(order);
        whole.setScope(scope);
        QSignalSpy refreshed(&whole, &CaptureLibraryModel::refreshed);
        whole.refresh();
        ASSERT_TRUE(refreshed.wait(5000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !whole.isListing(); }));
        EXPECT_EQ(ids(model->visibleItems()), ids(whole.visibleItems()));
        EXPECT_TRUE(model->visibleItems() == whole.visibleItems()) << "an item amended in place is the new one";
        EXPECT_EQ(apps(model->appFacets()), apps(whole.appFacets()));
        EXPECT_EQ(model->categoryFacets(), whole.categoryFacets());
        for (const auto filter : enumCases<CaptureLibraryFilter>()) EXPECT_EQ(model->count(filter), whole.count(filter));
        // The selection keeps only what is still shown.
        for (const QString &id : model->selection()) {
          EXPECT_TRUE(std::any_of(whole.visibleItems().begin(), whole.visibleItems().end(),
                                  [&](const auto &item) { return item.id == id; }));
        }
        EXPECT_EQ(model->selectedItems().size(), model->selection().size());
      }
    }
  }
}

// The window's list is what its first page waits for: the scan runs at the
// interface's priority, not in the idle class that a busy machine starves.
TEST_F(LibraryModelTest, TheScanRunsAtTheInterfacePriority) {
  add(QStringLiteral("a"), 1);
  ScanGate &gate = holdScans();
  QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
  ASSERT_FALSE(BackgroundPriority::currentThreadIsLowered());
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() > 0; }));
  EXPECT_FALSE(gate.passedLowered());
  gate.open();
  ASSERT_TRUE(refreshed.wait(5000));
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("a")});
}

// While a scan is held on its thread the GUI thread runs on and the model
// keeps what it showed (nothing, still loading, at first); the list arrives
// made whole, with the scan.
TEST_F(LibraryModelTest, AHeldScanLeavesTheListAsItWasUntilItsResultLands) {
  add(QStringLiteral("a"), 1);
  add(QStringLiteral("b"), 2);
  ScanGate &gate = holdScans();
  QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() > 0; }));
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(5);
  QTest::qWait(150);
  EXPECT_GE(ticks, 5) << "the GUI thread waited for the scan";
  EXPECT_TRUE(model->isLoading());
  EXPECT_TRUE(model->visibleItems().empty());
  EXPECT_EQ(refreshed.count(), 0);
  gate.open();
  ASSERT_TRUE(refreshed.wait(5000));
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
  EXPECT_NE(model->sharedVisibleItems(), nullptr) << "the list was not made with the scan";

  // A change too large to amend: the list before stays until the new one is in.
  for (int i = 0; i < 70; ++i) add(QStringLiteral("n%1").arg(i), 100 + i);
  const int revision = model->contentRevision();
  ScanGate &second = holdScans();
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return second.held() > 0; }));
  QTest::qWait(50);
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
  EXPECT_EQ(model->contentRevision(), revision);
  second.open();
  ASSERT_TRUE(refreshed.wait(5000));
  EXPECT_EQ(model->visibleItems().size(), 72u);
  EXPECT_EQ(model->visibleItems().front().name, QStringLiteral("n69"));
}

// A new scope or order is listed on a worker: the model takes the choice at
// once and shows its list before until the new one lands. With the workers
// held (by two held scans) the GUI thread runs on.
TEST_F(LibraryModelTest, ANewScopeIsListedOffTheGuiThreadWhileTheOldListStays) {
  add(QStringLiteral("a"), 1);
  add(QStringLiteral("b"), 2, QStringLiteral("words"));
  add(QStringLiteral("c"), 3);
  model->refreshDelayMs = 0;
  ASSERT_TRUE(refreshAndWait());
  ASSERT_TRUE(listed());
  const QStringList before{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
  ASSERT_EQ(visibleNames(), before);
  const int revision = model->contentRevision();

  ScanGate &gate = holdScans();
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() == 1; }));
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() == 2; }));
  QSignalSpy scope(model.get(), &CaptureLibraryModel::scopeChanged);
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  EXPECT_EQ(scope.count(), 1);
  EXPECT_EQ(model->scope(), CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  EXPECT_TRUE(model->isListing());
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(5);
  QTest::qWait(150);
  EXPECT_GE(ticks, 5) << "the GUI thread waited for the list";
  EXPECT_EQ(visibleNames(), before);
  EXPECT_EQ(model->contentRevision(), revision);
  EXPECT_TRUE(model->isListing());
  gate.open();
  ASSERT_TRUE(listed());
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("b")});
}

// Only the list of the latest choice lands: those asked for before it are
// dropped, so the window never shows a scope or an order already left.
TEST_F(LibraryModelTest, OnlyTheListOfTheLatestScopeAndOrderLands) {
  for (int i = 0; i < 40; ++i)
    add(QStringLiteral("shot%1").arg(i, 2, 10, QLatin1Char('0')), i, i % 4 == 0 ? std::optional(QStringLiteral("t")) : std::nullopt);
  ASSERT_TRUE(refreshAndWait());
  ASSERT_TRUE(listed());
  QSignalSpy changed(model.get(), &CaptureLibraryModel::visibleItemsChanged);
  std::vector<QStringList> shown;
  QObject::connect(model.get(), &CaptureLibraryModel::visibleItemsChanged, model.get(), [&] { shown.push_back(visibleNames()); });
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::texts));
  model->setSortOrder(CaptureLibrarySort::oldest);
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots));
  model->setSortOrder(CaptureLibrarySort::name);
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::all));
  ASSERT_TRUE(listed());
  QTest::qWait(100);
  ASSERT_EQ(changed.count(), 1) << "a list of an earlier choice landed";
  QStringList expected;
  for (int i = 0; i < 40; ++i) expected << QStringLiteral("shot%1").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(shown.front(), expected);
  EXPECT_EQ(visibleNames(), expected);
}

// After a change in place the list to share is made again on a worker, from
// the one shared before and the steps since: a window opened then takes it
// rather than copying the list.
TEST_F(LibraryModelTest, AListChangedInPlaceIsSharedAgainFromAWorker) {
  for (int i = 0; i < 10; ++i) add(QStringLiteral("shot%1").arg(i), 10 + i);
  ASSERT_TRUE(refreshAndWait());
  ASSERT_TRUE(listed());
  ASSERT_NE(model->sharedVisibleItems(), nullptr);
  const auto names = [](const std::vector<CaptureLibraryItem> &items) {
    QStringList list;
    for (const auto &item : items) list << item.name + QLatin1Char('#') + item.id;
    return list;
  };
  // One added at the top, one in the middle, one removed: three rounds of steps.
  const std::vector<HistoryChange> changes = {
      {"a newest capture", [this] { add(QStringLiteral("newest"), 100); }},
      {"one dated between", [this] { add(QStringLiteral("between"), 15); }},
      {"one removed", [this] { records.erase(records.begin() + 2); }},
  };
  for (const HistoryChange &change : changes) {
    SCOPED_TRACE(change.name);
    const int revision = model->contentRevision();
    change.apply();
    ASSERT_TRUE(refreshAndWait());
    ASSERT_TRUE(model->visibleEditsSince(revision).has_value()) << "the list was not changed in place";
    ASSERT_TRUE(testsupport::waitUntil([&] { return model->sharedVisibleItems() != nullptr; }));
    EXPECT_EQ(names(*model->sharedVisibleItems()), names(model->visibleItems()));
  }
  EXPECT_EQ(model->visibleItems().size(), 11u);
}

// A scan asked for later wins: one that was held meanwhile and comes in after
// it changes nothing.
TEST_F(LibraryModelTest, AScanOvertakenByANewerOneIsDropped) {
  add(QStringLiteral("old"), 1);
  ScanGate &gate = holdScans();
  QSignalSpy refreshed(model.get(), &CaptureLibraryModel::refreshed);
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() > 0; }));
  records.clear();
  add(QStringLiteral("new"), 2);
  services.history.gate.reset();
  model->refresh();
  ASSERT_TRUE(refreshed.wait(5000));
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("new")});
  gate.open();
  QTest::qWait(300);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("new")});
  EXPECT_EQ(model->count(CaptureLibraryFilter::all), 1);
}

// The history handed to a scan is a copy shared with the store: while any of
// it is held, the store's next change copies its whole list. It is let go
// once read, and neither the model nor a scan keeps it, also when a newer scan
// overtakes one.
TEST_F(LibraryModelTest, TheHistoryHandedToAScanIsLetGoOnceRead) {
  add(QStringLiteral("a"), 1);
  // Held here and by the fake history: anything more is a copy kept.
  const auto handed = std::make_shared<std::vector<CaptureLibraryHistorySnapshot>>(records);
  auto gate = std::make_shared<ScanGate>();
  gate->open();
  services.history.shared = handed;
  services.history.gate = gate;
  ASSERT_TRUE(refreshAndWait());
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("a")});
  EXPECT_TRUE(testsupport::waitUntil([&] { return handed.use_count() == 2; }))
      << "copies kept after the scan: " << handed.use_count() - 2;

  gate = std::make_shared<ScanGate>();
  services.history.gate = gate;
  const std::shared_ptr<ScanGate> held = gate;
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return held->held() == 1; }));
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return held->held() == 2; }));
  held->open();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isLoading(); }));
  EXPECT_TRUE(testsupport::waitUntil([&] { return handed.use_count() == 2; }))
      << "copies kept after an overtaken scan: " << handed.use_count() - 2;
}

// A scan waits for a thread before it takes the history, and one overtaken
// meanwhile reads nothing: a copy held makes the store's next change copy its
// whole list.
TEST_F(LibraryModelTest, AScanTakesTheHistoryOnlyOnceAThreadIsFree) {
  add(QStringLiteral("a"), 1);
  model->refreshDelayMs = 0;
  ScanGate &gate = holdScans();
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() == 1; }));
  model->refresh();
  ASSERT_TRUE(testsupport::waitUntil([&] { return gate.held() == 2; }));
  // Both threads are held: these two wait, and the first of them is overtaken
  // by the second; neither takes the history before a thread is free.
  const int asked = services.history.reads;
  model->refresh();
  QTest::qWait(50);
  model->refresh();
  QTest::qWait(50);
  EXPECT_EQ(gate.held(), 2);
  EXPECT_EQ(services.history.reads, asked) << "the history was taken for a scan that had no thread";
  gate.open();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isLoading(); }));
  QTest::qWait(100);
  EXPECT_EQ(gate.held(), 3) << "the held two and the last one read the history";
  EXPECT_EQ(visibleNames(), QStringList{QStringLiteral("a")});
}

// The list and the facets a scan makes on its thread equal those made when
// the scope or the order changes afterwards, and a list made in place.
TEST_F(LibraryModelTest, AListMadeWithTheScanEqualsOneMadeOnTheGuiThread) {
  const auto kate = source("Kate", "org.kde.kate");
  for (int i = 0; i < 24; ++i) {
    auto &record = add(QStringLiteral("Capture %1").arg(i % 5 == 0 ? 3 : i), 100 + (i % 6) * 10,
                       i % 4 == 0 ? std::optional(QStringLiteral("words %1").arg(i)) : std::nullopt,
                       i % 3 == 0 ? std::optional(kate) : i % 3 == 1 ? std::optional(source("App 2")) : std::nullopt);
    record.modifiedAt = QDateTime::fromSecsSinceEpoch(5000 - (i % 7) * 100);
  }
  testsupport::writeFile(root + QStringLiteral("/Recordings/R.glimmora-rec/screen.mov"), "movie");
  for (const auto &record : records) {
    CaptureAnalysis analysis;
    analysis.id = record.id.toString(QUuid::WithoutBraces).toUpper();
    analysis.category = record.name.endsWith(QLatin1Char('3')) ? CaptureCategory::code : CaptureCategory::chat;
    (void)index->store().save(analysis, std::nullopt).result();
  }
  index->start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->isLoaded(); }));
  // Each scan syncs the index, whose analyses move on when the sync lands: a
  // scan running then makes its list for analyses already left. Every scan
  // here waits for its sync.
  QSignalSpy synced(index.get(), &CaptureLibraryIndex::countsChanged);
  ASSERT_TRUE(refreshAndWait());
  ASSERT_TRUE(testsupport::waitUntil([&] { return synced.count() > 0; }));
  const std::vector<std::optional<CaptureLibraryScope>> scopes = {
      std::nullopt,
      CaptureLibraryScope::kind(CaptureLibraryFilter::all),
      CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots),
      CaptureLibraryScope::kind(CaptureLibraryFilter::texts),
      CaptureLibraryScope::kind(CaptureLibraryFilter::recordings),
      CaptureLibraryScope::app(QStringLiteral("org.kde.kate")),
      CaptureLibraryScope::app(QStringLiteral("App 2")),
      CaptureLibraryScope::category(CaptureCategory::code),
      CaptureLibraryScope::category(CaptureCategory::chat)};
  const auto names = [](const std::vector<CaptureLibraryItem> &items) {
    QStringList list;
    for (const auto &item : items) list << item.name + QLatin1Char('#') + item.id;
    return list;
  };
  const auto apps = [](const std::vector<CaptureLibraryAppFacet> &facets) {
    QStringList list;
    for (const auto &facet : facets) list << facet.id + QLatin1Char('=') + QString::number(facet.count);
    return list;
  };
  int nonEmpty = 0;
  for (const CaptureLibrarySort order : enumCases<CaptureLibrarySort>()) {
    for (size_t scopeIndex = 0; scopeIndex < scopes.size(); ++scopeIndex) {
      SCOPED_TRACE(testing::Message() << "order " << int(order) << ", scope " << scopeIndex);
      const auto made = testsupport::makeLibraryModel(services);
      CaptureLibraryModel &scanned = *made;
      scanned.setIndex(index.get());
      scanned.refreshDelayMs = 0;
      scanned.setScope(scopes[scopeIndex]);
      scanned.setSortOrder(order);
      QSignalSpy refreshed(&scanned, &CaptureLibraryModel::refreshed);
      synced.clear();
      scanned.refresh();
      ASSERT_TRUE(refreshed.wait(5000));
      ASSERT_TRUE(testsupport::waitUntil([&] { return synced.count() > 0; }));
      ASSERT_NE(scanned.sharedVisibleItems(), nullptr) << "the list was not made with the scan";
      EXPECT_EQ(names(*scanned.sharedVisibleItems()), names(scanned.visibleItems()));

      model->setScope(scopes[scopeIndex]);
      model->setSortOrder(order);
      ASSERT_TRUE(listed());
      EXPECT_EQ(names(scanned.visibleItems()), names(model->visibleItems()));
      EXPECT_EQ(names(model->visibleItems()),
                names(CaptureLibraryModel::visibleListOf(model->items(), scopes[scopeIndex], order, index->analyses()).items))
          << "the list made off the GUI thread differs from one made in place";
      EXPECT_EQ(scanned.categoryFacets(), model->categoryFacets());
      EXPECT_EQ(apps(scanned.appFacets()), apps(model->appFacets()));
      nonEmpty += scanned.visibleItems().empty() ? 0 : 1;
    }
  }
  EXPECT_EQ(nonEmpty, 4 * int(scopes.size())) << "every scope of the table lists something";
}

// A list made again on a worker is compared there with the one shown: the
// same items change nothing, other items replace them, in either order of
// choices.
TEST_F(LibraryModelTest, AListMadeAgainChangesTheShownOneOnlyWhenItsItemsDiffer) {
  add(QStringLiteral("a"), 1);
  add(QStringLiteral("b"), 2);
  ASSERT_TRUE(refreshAndWait());
  ASSERT_TRUE(listed());
  ASSERT_NE(model->sharedVisibleItems(), nullptr);
  const QStringList newest{QStringLiteral("b"), QStringLiteral("a")};
  ASSERT_EQ(visibleNames(), newest);
  QSignalSpy changed(model.get(), &CaptureLibraryModel::visibleItemsChanged);
  const int revision = model->contentRevision();

  // Every item is a screenshot: the same list.
  model->setScope(CaptureLibraryScope::kind(CaptureLibraryFilter::screenshots));
  ASSERT_TRUE(listed());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(model->contentRevision(), revision);
  EXPECT_EQ(visibleNames(), newest);

  model->setSortOrder(CaptureLibrarySort::oldest);
  ASSERT_TRUE(listed());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(visibleNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  ASSERT_TRUE(testsupport::waitUntil([&] { return model->sharedVisibleItems() != nullptr; }));
  EXPECT_EQ(model->sharedVisibleItems()->front().name, QStringLiteral("a"));

  model->setSortOrder(CaptureLibrarySort::newest);
  ASSERT_TRUE(listed());
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(visibleNames(), newest);
}
