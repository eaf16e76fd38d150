#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibrarySearch.h"
#include "library/InterfaceCaptures.h"
#include "library/LibraryPrinters.h"
#include "library/widgets/CaptureLibraryHookup.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Captures with known words, read by the real recogniser in the background,
// then found by searching.
TEST(LibraryIndexing, SearchingAWordFindsExactlyTheCapturesThatShowIt) {
  const QString root = testsupport::sandboxHome() + QStringLiteral("/indexing");
  QDir().mkpath(root + QStringLiteral("/History"));
  auto &analyzer = CaptureLibraryAnalyzer::services();
  const auto saved = analyzer;
  analyzer.recognizeLines = &CaptureLibraryHookup::recognizeLines;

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
  CaptureLibraryIndex index(root + QStringLiteral("/Library Index"), defaults);
  index.shouldPause = [] { return false; };
  index.publishDelayMs = 100;
  CaptureLibraryModel model;
  model.setIndex(&index);
  model.searchDelayMs = 10;
  model.services.history = [&records] { return CaptureLibraryHistory{records, true}; };
  model.services.historyDirectory = [&root]() -> QString { return root + QStringLiteral("/History"); };
  model.services.recordingsDirectory = [&root]() -> QString { return root + QStringLiteral("/Recordings"); };
  index.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return index.analyses().size() == qsizetype(shots.size()) && !index.isRunning(); }, 100'000));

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
  analyzer = saved;
}

}  // namespace
