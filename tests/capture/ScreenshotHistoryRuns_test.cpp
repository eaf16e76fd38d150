#include "capture/ScreenshotHistoryRuns.h"

#include <gtest/gtest.h>

#include <random>

namespace {

ScreenshotHistoryItem record(int number) {
  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  item.fileName = QStringLiteral("Glimmora_%1.png").arg(number);
  item.pixelWidth = number;
  return item;
}

QList<int> numbers(const QList<ScreenshotHistoryItem> &items) {
  QList<int> out;
  for (const ScreenshotHistoryItem &item : items) out.append(item.pixelWidth);
  return out;
}

// Every change made to a list and to its runs alike, at the edges of runs
// and across their splits: the runs read as the list after each.
TEST(ScreenshotHistoryRuns, ChangesAnywhereReadAsTheSameChangesToAList) {
  for (const qsizetype start : {qsizetype(0), qsizetype(1), ScreenshotHistoryRuns::kRunLength,
                                3 * ScreenshotHistoryRuns::kRunLength + 7}) {
    QList<ScreenshotHistoryItem> list;
    for (int i = 0; i < start; ++i) list.append(record(i));
    ScreenshotHistoryRuns runs(list);
    ASSERT_EQ(numbers(runs.toList()), numbers(list));
    std::mt19937 random(unsigned(start) + 1);
    int next = 100000;
    for (int step = 0; step < 3000; ++step) {
      const int what = int(random() % 10);
      if (what < 6 || list.isEmpty()) {
        // Mostly at the front, as captures come in.
        const qsizetype at = what < 3 ? 0 : qsizetype(random() % quint32(list.size() + 1));
        const ScreenshotHistoryItem item = record(next++);
        list.insert(at, item);
        runs.insert(at, item);
      } else if (what < 8) {
        const qsizetype at = qsizetype(random() % quint32(list.size()));
        const ScreenshotHistoryItem item = record(next++);
        list[at] = item;
        runs.replace(at, item);
      } else {
        const int modulus = 2 + int(random() % 40);
        const auto removes = [&](const ScreenshotHistoryItem &item) { return item.pixelWidth % modulus == 0; };
        list.removeIf(removes);
        runs.removeIf(removes);
      }
      ASSERT_EQ(runs.size(), list.size()) << "start " << start << ", step " << step;
    }
    EXPECT_EQ(numbers(runs.toList()), numbers(list)) << "start " << start;
    runs.removeIf([](const ScreenshotHistoryItem &) { return true; });
    EXPECT_EQ(runs.size(), 0);
    EXPECT_TRUE(runs.toList().isEmpty());
    runs.insert(0, record(7));
    EXPECT_EQ(numbers(runs.toList()), QList<int>{7}) << "runs emptied take records again";
  }
}

// A worker's copy reads the records as they were when it was taken, whatever
// changes after.
TEST(ScreenshotHistoryRuns, ACopyKeepsTheRecordsAsTheyWere) {
  QList<ScreenshotHistoryItem> list;
  for (int i = 0; i < 3 * ScreenshotHistoryRuns::kRunLength; ++i) list.append(record(i));
  ScreenshotHistoryRuns runs(list);
  const ScreenshotHistoryRuns taken = runs;
  for (int i = 0; i < 2 * ScreenshotHistoryRuns::kRunLength; ++i) runs.insert(0, record(-1 - i));
  runs.replace(runs.size() - 1, record(-5));
  runs.removeIf([](const ScreenshotHistoryItem &item) { return item.pixelWidth % 3 == 0; });
  EXPECT_EQ(numbers(taken.toList()), numbers(list));
  EXPECT_NE(numbers(runs.toList()), numbers(list));
}

// The predicate may read the disk: it is asked once per record.
TEST(ScreenshotHistoryRuns, ARemovalAsksOncePerRecord) {
  QList<ScreenshotHistoryItem> list;
  for (int i = 0; i < 2 * ScreenshotHistoryRuns::kRunLength + 3; ++i) list.append(record(i));
  ScreenshotHistoryRuns runs(list);
  QList<int> asked;
  runs.removeIf([&](const ScreenshotHistoryItem &item) {
    asked.append(item.pixelWidth);
    return item.pixelWidth % 2 == 1;
  });
  EXPECT_EQ(asked, numbers(list));
  EXPECT_EQ(runs.size(), ScreenshotHistoryRuns::kRunLength + 2);
}

}  // namespace
