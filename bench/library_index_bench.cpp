// How fast the library's background index reads captures of interface text,
// against running the tesseract command on the same files one after another,
// and how long the GUI thread ever waits meanwhile. A timed program, not a
// test: it prints its figures.
//
//   library_index_bench [count [sample]]
//
// count: captures (200 by default). sample: how many of them the tesseract
// command reads with its default threading (all by default); on a busy
// machine its threads spin so long that a sample is all one can wait for.
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibrarySearch.h"
#include "library/InterfaceCaptures.h"
#include "library/widgets/CaptureLibraryHookup.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>
#include <set>

namespace {

const QStringList kBenchWords{
    QStringLiteral("Anchor"),  QStringLiteral("Beacon"),  QStringLiteral("Cobalt"),  QStringLiteral("Dynamo"),
    QStringLiteral("Ember"),   QStringLiteral("Fjord"),   QStringLiteral("Garnet"),  QStringLiteral("Harbour"),
    QStringLiteral("Indigo"),  QStringLiteral("Juniper"), QStringLiteral("Kettle"),  QStringLiteral("Lantern"),
    QStringLiteral("Marble"),  QStringLiteral("Nectar"),  QStringLiteral("Orchard"), QStringLiteral("Pepper"),
    QStringLiteral("Quartz"),  QStringLiteral("Raven"),   QStringLiteral("Saffron"), QStringLiteral("Timber"),
    QStringLiteral("Umbrella"), QStringLiteral("Velvet"), QStringLiteral("Walnut"),  QStringLiteral("Yonder")};

// Seconds per capture.
double runCommand(const QStringList &files, bool oneThread) {
  QElapsedTimer timer;
  timer.start();
  for (const QString &file : files) {
    QProcess process;
    if (oneThread) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
      process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral("tesseract"), {file, QStringLiteral("-")});
    process.waitForFinished(-1);
  }
  return timer.elapsed() / 1000.0 / std::max<qsizetype>(1, files.size());
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
  const int sample = argc > 2 ? std::clamp(QString::fromLocal8Bit(argv[2]).toInt(), 1, count) : count;
  QTemporaryDir root;
  QDir().mkpath(root.filePath(QStringLiteral("History")));

  // Captures of one to three words from the list, dark and light, 11 to 28 px.
  QRandomGenerator random(17);
  std::vector<CaptureLibraryHistorySnapshot> records;
  std::map<QString, std::set<QString>> shown;  // word → captures
  QStringList files;
  for (int i = 0; i < count; ++i) {
    QStringList words;
    while (words.size() < 1 + int(random.bounded(3))) {
      const QString word = kBenchWords.at(int(random.bounded(kBenchWords.size())));
      if (!words.contains(word)) words << word;
    }
    const QString name = QStringLiteral("capture-%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString path = root.filePath(QStringLiteral("History/") + name + QStringLiteral(".png"));
    InterfaceCaptures::make({words, i % 2 == 1, 11 + int(random.bounded(18)), {1280, 800}, quint32(i)}).save(path);
    files << path;
    for (const QString &word : words) shown[word.toLower()].insert(name);
    CaptureLibraryHistorySnapshot record;
    record.id = QUuid::createUuid();
    record.name = name;
    record.fileName = name + QStringLiteral(".png");
    record.createdAt = QDateTime::fromSecsSinceEpoch(i);
    records.push_back(record);
  }

  const double commandSeconds = runCommand(files.mid(0, sample), false);
  const double commandOneThreadSeconds = runCommand(files, true);

  auto &analyzer = CaptureLibraryAnalyzer::services();
  analyzer.recognizeLines = &CaptureLibraryHookup::recognizeLines;
  analyzer.recognizerScale = CaptureLibraryHookup::kRecognizerScale;
  UserDefaults defaults(root.filePath(QStringLiteral("defaults.json")));
  CaptureLibraryIndex index(root.filePath(QStringLiteral("Library Index")), defaults);
  index.shouldPause = [] { return false; };
  CaptureLibraryModel model;
  model.setIndex(&index);
  index.setModel(&model);
  model.services.history = [&records] { return CaptureLibraryHistory{records, true}; };
  model.services.historyDirectory = [&root]() -> QString { return root.filePath(QStringLiteral("History")); };
  model.services.recordingsDirectory = [&root]() -> QString { return root.filePath(QStringLiteral("Recordings")); };

  // The GUI thread's pulse: a timer every millisecond, and a search typed every 50 ms.
  QElapsedTimer clock;
  qint64 lastTick = 0;
  qint64 longestStall = 0;
  QTimer pulse;
  pulse.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pulse, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (lastTick > 0) longestStall = std::max(longestStall, now - lastTick);
    lastTick = now;
  });
  int typed = 0;
  QTimer typing;
  QObject::connect(&typing, &QTimer::timeout, [&] {
    const int step = typed++;
    model.setSearchText(kBenchWords.at(step % kBenchWords.size()).left(1 + step % 5));
  });

  // The machine's own noise first: the same pulse with nothing else to do.
  clock.start();
  pulse.start(1);
  QTimer::singleShot(2000, &app, &QCoreApplication::quit);
  app.exec();
  const qint64 baselineStall = longestStall;
  longestStall = 0;
  lastTick = 0;

  QElapsedTimer indexing;
  indexing.start();
  typing.start(50);
  index.start();
  QTimer done;
  QObject::connect(&done, &QTimer::timeout, [&] {
    if (index.isLoaded() && !index.isRunning() && index.analyses().size() >= count) app.quit();
  });
  done.start(20);
  app.exec();
  const double indexSeconds = indexing.elapsed() / 1000.0;
  pulse.stop();
  typing.stop();

  // Accuracy: every word searched, the captures found against those that show it.
  int exact = 0, missed = 0, extra = 0;
  for (const auto &[word, names] : shown) {
    std::set<QString> found;
    const QStringList tokens = CaptureLibrarySearch::tokens(word);
    for (const auto &item : model.items())
      if (CaptureLibrarySearch::matches(CaptureLibrarySearch::document(item, index.analyses().value(item.id)), tokens))
        found.insert(item.name);
    if (found == names) ++exact;
    for (const QString &name : names) missed += found.count(name) ? 0 : 1;
    for (const QString &name : found) extra += names.count(name) ? 0 : 1;
  }

  std::printf("captures                       %d (1280 x 800, dark and light, 11 to 28 px)\n", count);
  std::printf("tesseract command, one by one  %.2f s each  %.2f captures/s (first %d captures)\n", commandSeconds, 1 / commandSeconds,
              sample);
  std::printf("  with OMP_THREAD_LIMIT=1      %.2f s each  %.2f captures/s\n", commandOneThreadSeconds, 1 / commandOneThreadSeconds);
  std::printf("library index (background)     %.1f s  %.2f captures/s\n", indexSeconds, count / indexSeconds);
  std::printf("longest GUI stall meanwhile    %.1f ms (%d searches typed)\n", longestStall / 1e6, typed);
  std::printf("  idle machine noise, 2 s      %.1f ms\n", baselineStall / 1e6);
  std::printf("words found exactly            %d of %zu (captures missed %d, found wrongly %d)\n", exact, shown.size(), missed, extra);
  return 0;
}
