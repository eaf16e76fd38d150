// Cost of a change of a large capture history on the interface thread, and
// how long the file then takes to follow on the writer's thread.
#include "capture/ScreenshotHistoryStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// A history of `count` screenshot records whose files exist (empty ones).
QString historyOf(const QTemporaryDir &dir, int count) {
  const QString root = dir.path() + QStringLiteral("/Glimmora");
  QDir().mkpath(root + QStringLiteral("/History"));
  QJsonArray records;
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("Glimmora_2024-01-01-00-00-00-%1.png").arg(i);
    QFile(root + QStringLiteral("/History/") + name).open(QIODevice::WriteOnly);
    records.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                               {QStringLiteral("createdAt"), 700000000.0 + i},
                               {QStringLiteral("updatedAt"), 700000000.0 + i},
                               {QStringLiteral("fileName"), name},
                               {QStringLiteral("pixelWidth"), 2880},
                               {QStringLiteral("pixelHeight"), 1800},
                               {QStringLiteral("kind"), QStringLiteral("image")},
                               {QStringLiteral("hasEdits"), false},
                               {QStringLiteral("displayName"), QStringLiteral("A capture with a name")}});
  }
  QFile file(root + QStringLiteral("/history.json"));
  file.open(QIODevice::WriteOnly);
  file.write(QJsonDocument(records).toJson(QJsonDocument::Compact));
  return root;
}

// What the interface thread spends on one change (a rename, as a capture or
// an edit makes one now and then): the write is handed to the writer's thread.
void BM_HistoryChangeOnTheInterfaceThread(benchmark::State &state) {
  QTemporaryDir dir;
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))));
  const QUuid id = store.items().first().id;
  int n = 0;
  for (auto _ : state) {
    store.rename(id, QStringLiteral("name %1").arg(++n));
    state.PauseTiming();
    store.waitForPendingWrites();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryChangeOnTheInterfaceThread)->Arg(1000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same for changes in a row, each made while the writer still writes the
// one before (the list is then copied once per change).
void BM_HistoryChangesInARow(benchmark::State &state) {
  QTemporaryDir dir;
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))));
  const QUuid id = store.items().first().id;
  int n = 0;
  for (auto _ : state) store.rename(id, QStringLiteral("name %1").arg(++n));
  // Outside the timed loop: the writes catch up before the store goes.
  store.waitForPendingWrites();
}
BENCHMARK(BM_HistoryChangesInARow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One change until the file holds it: what the writer's thread spends.
void BM_HistoryChangeUntilWritten(benchmark::State &state) {
  QTemporaryDir dir;
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))));
  const QUuid id = store.items().first().id;
  int n = 0;
  for (auto _ : state) {
    store.rename(id, QStringLiteral("name %1").arg(++n));
    store.waitForPendingWrites();
  }
}
BENCHMARK(BM_HistoryChangeUntilWritten)->Arg(1000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
