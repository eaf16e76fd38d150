#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibrarySearch.h"
#include "library/InterfaceCaptures.h"
#include "library/LibraryPrinters.h"
#include "library/widgets/CaptureLibraryPictures.h"
#include "platform/UserDefaults.h"
#include "support/FakeLibraryServices.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Captures with known words, read by the real recogniser in the background,
// then found by searching.
TEST(LibraryIndexing, SearchingAWordFindsExactlyTheCapturesThatShowIt) {
  const QString root = testsupport::sandboxHome() + QStringLiteral("/indexing");
  QDir().mkpath(root + QStringLiteral("/History"));
  const CaptureLibraryPictures analyzer;

  struct Shot {
    const char *name;
    QStringList words;
    bool dark;
    int pixelSize;
  };
  const std::vector<Shot> shots{
      {"s1", {QStringLiteral("Lantern"), QStringLiteral("Orchard")}, false, 11},
      {"s2", {QStringLiteral("Meadow"), QStringLiteral("Orchard")}, true, 12},
      {"s3", {QStringLiteral("Copper"), QStringLiteral("Falcon")}, false, 20},
      {"s4", {QStringLiteral("Lantern"), QStringLiteral("Harbour")}, true, 28},
  };
  std::vector<CaptureLibraryHistorySnapshot> records;
  for (size_t i = 0; i < shots.size(); ++i) {
    const QString file = QString::fromLatin1(shots[i].name) + QStringLiteral(".png");
    ASSERT_TRUE(InterfaceCaptures::make({shots[i].words, shots[i].dark, shots[i].pixelSize, {900, 560}, quint32(i)})
                    .save(root + QStringLiteral("/History/") + file));
    CaptureLibraryHistorySnapshot record;
    record.id = QUuid::createUuid();
    record.name = QString::fromLatin1(shots[i].name);
    record.fileName = file;
    record.createdAt = QDateTime::fromSecsSinceEpoch(qint64(i));
    records.push_back(record);
  }

  UserDefaults defaults(root + QStringLiteral("/defaults.json"));
  testsupport::FakeLibraryIndexPacing pacing;
  CaptureLibraryIndex index(root + QStringLiteral("/Library Index"), defaults, pacing, analyzer);
  index.publishDelayMs = 100;
  testsupport::FakeLibraryServices services;
  services.history.records = records;
  services.history.directory = root + QStringLiteral("/History");
  services.history.recordings = root + QStringLiteral("/Recordings");
  const auto made = testsupport::makeLibraryModel(services);
  CaptureLibraryModel &model = *made;
  model.setIndex(&index);
  model.searchDelayMs = 10;
  index.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return index.analyses().size() == qsizetype(shots.size()) && !index.isRunning(); }, 100'000));
  // The search documents are made from the analyses on a worker, after them.
  const auto documentsHoldTheAnalyses = [&] {
    if (model.items().size() != shots.size()) return false;
    for (const CaptureLibraryItem &item : model.items())
      if (model.searchDocument(item.id) != CaptureLibrarySearch::document(item, index.analyses().value(item.id), QTimeZone::systemTimeZone()))
        return false;
    return true;
  };
  ASSERT_TRUE(testsupport::waitUntil(documentsHoldTheAnalyses, 10'000));

  auto search = [&](const QString &text) {
    model.setSearchText(text);
    testsupport::waitUntil([&] { return model.searchTokens() == CaptureLibrarySearch::tokens(text); }, 5000);
    QStringList names;
    for (const auto &item : model.visibleItems()) names << item.name;
    names.sort();
    return names;
  };
  EXPECT_EQ(search(QStringLiteral("lantern")), (QStringList{QStringLiteral("s1"), QStringLiteral("s4")}));
  EXPECT_EQ(search(QStringLiteral("ORCHARD")), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
  EXPECT_EQ(search(QStringLiteral("falcon copper")), QStringList{QStringLiteral("s3")});
  EXPECT_EQ(search(QStringLiteral("meadow")), QStringList{QStringLiteral("s2")});
  EXPECT_EQ(search(QStringLiteral("harbour")), QStringList{QStringLiteral("s4")});
  EXPECT_TRUE(search(QStringLiteral("zeppelin")).isEmpty());
}

// Analyses arriving one by one amend the facets and the search documents by
// id; what they amend to must equal what a whole recount gives.
TEST(LibraryIndexing, AnalysesPublishedOneByOneLeaveFacetsAndDocumentsAsAWholeRecount) {
  const QString root = testsupport::sandboxHome() + QStringLiteral("/indexing-amend");
  QDir(root).removeRecursively();
  QDir().mkpath(root + QStringLiteral("/History"));
  testsupport::FakeLibraryServices services;
  testsupport::FakeLibraryPictures &analyzer = services.pictures;
  // Dark screens read as a failure, light ones as a receipt.
  analyzer.recognize = [](const QImage &image, const std::vector<QRect> &, const std::function<bool()> &) {
    const bool dark = image.pixelColor(2, 2).lightness() < 128;
    return std::vector<CaptureTextLine>{
        {dark ? QStringLiteral("Traceback: fatal error, exception thrown") : QStringLiteral("Receipt subtotal tax total paid"),
         QRectF(0.1, 0.1, 0.6, 0.05)}};
  };
  std::vector<CaptureLibraryHistorySnapshot> records;
  for (int i = 0; i < 9; ++i) {
    const QString file = QStringLiteral("a%1.png").arg(i);
    ASSERT_TRUE(InterfaceCaptures::make({{QStringLiteral("Word%1").arg(i)}, i % 3 == 0, 14, {480, 300}, quint32(i)})
                    .save(root + QStringLiteral("/History/") + file));
    CaptureLibraryHistorySnapshot record;
    record.id = QUuid::createUuid();
    record.name = QStringLiteral("a%1").arg(i);
    record.fileName = file;
    record.createdAt = QDateTime::fromSecsSinceEpoch(qint64(i));
    records.push_back(record);
  }
  UserDefaults defaults(root + QStringLiteral("/defaults.json"));
  testsupport::FakeLibraryIndexPacing pacing;
  CaptureLibraryIndex index(root + QStringLiteral("/Library Index"), defaults, pacing, analyzer);
  index.publishDelayMs = 0;
  services.history.records = records;
  services.history.directory = root + QStringLiteral("/History");
  services.history.recordings = root + QStringLiteral("/Recordings");
  const auto made = testsupport::makeLibraryModel(services);
  CaptureLibraryModel &model = *made;
  model.setIndex(&index);
  int publications = 0;
  QObject::connect(&index, &CaptureLibraryIndex::analysesChanged, &model, [&](const QSet<QString> &ids) {
    if (!ids.isEmpty()) ++publications;
  });
  index.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return index.analyses().size() == 9 && !index.isRunning(); }, 60'000));
  EXPECT_GT(publications, 2) << "published in small batches";
  // The documents are mended on a worker.
  ASSERT_TRUE(testsupport::waitUntil([&] {
    for (const auto &item : model.items())
      if (model.searchDocument(item.id) != CaptureLibrarySearch::document(item, index.analyses().value(item.id), QTimeZone::systemTimeZone())) return false;
    return true;
  }));
  const auto amended = model.categoryFacets();
  int counted = 0;
  for (const auto &facet : amended) counted += facet.count;
  EXPECT_EQ(counted, 9);
  EXPECT_GE(amended.size(), 2u);
  model.updateFacets();
  EXPECT_EQ(model.categoryFacets(), amended);
}

}  // namespace
