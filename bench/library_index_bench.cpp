// How fast the library's background index reads captures of interface text,
// against running the tesseract command on the same files one after another,
// and how long the GUI thread ever waits meanwhile; first, what the analysis
// of one full-screen capture costs in processor time: a photograph-like
// screen (no text: next to nothing is read) and a screen of text. A timed
// program, not a test: it prints its figures.
//
//   library_index_bench [count [sample [photo]]]
//
// count: captures (200 by default). sample: how many of them the tesseract
// command reads with its default threading (all by default); on a busy
// machine its threads spin so long that a sample is all one can wait for.
// photo: an image file to measure as well (a real photograph).
#include "ProcessCpuTime.h"
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibrarySearch.h"
#include "library/InterfaceCaptures.h"
#include "library/widgets/CaptureLibraryPictures.h"
#include "platform/UserDefaults.h"

#include "support/FakeLibraryServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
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

// A photograph-like screen: light falling across a landscape, texture at
// every scale from hills to leaves, and sensor grain. No text.
QImage photoScreen(QSize size, quint32 seed) {
  QRandomGenerator random(seed);
  QImage image = InterfaceCaptures::photo(size, seed);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fractal texture: random grids from coarse to fine, each smoothly enlarged.
  for (int cell = 256; cell >= 4; cell /= 2) {
    QImage grid(std::max(2, size.width() / cell + 2), std::max(2, size.height() / cell + 2), QImage::Format_ARGB32);
    for (int y = 0; y < grid.height(); ++y)
      for (int x = 0; x < grid.width(); ++x) {
        const int shade = int(random.bounded(256));
        grid.setPixel(x, y, qRgba(shade, int(shade * 0.9), int(shade * 0.7), 46));
      }
    painter.drawImage(QRectF(0, 0, grid.width() * cell, grid.height() * cell), grid);
  }
  // Leaves and stones: many small shapes of varied colour.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 4000; ++i) {
    painter.setBrush(QColor::fromHsv(int(random.bounded(40, 140)), int(random.bounded(60, 200)), int(random.bounded(40, 230))));
    const QPointF at(random.bounded(size.width()), size.height() * 0.45 + random.bounded(size.height() * 0.55));
    painter.drawEllipse(at, random.bounded(2, 9), random.bounded(2, 6));
  }
  painter.end();
  for (int y = 0; y < size.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int grain = int(random.bounded(17)) - 8;
      const QColor c(row[x]);
      row[x] = qRgb(std::clamp(c.red() + grain, 0, 255), std::clamp(c.green() + grain, 0, 255), std::clamp(c.blue() + grain, 0, 255));
    }
  }
  return image;
}

struct AnalysisCost {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  std::optional<CaptureLibraryAnalyzer::Result> result;
};

AnalysisCost analyse(const LibraryPictures &analyzer, const QImage &image, const QString &path) {
  image.save(path);
  CaptureLibraryItem item;
  item.id = path;
  item.fileURL = QUrl::fromLocalFile(path);
  item.thumbnailKey = path;
  AnalysisCost cost;
  QElapsedTimer wall;
  wall.start();
  const double before = processCpuMilliseconds();
  cost.result = CaptureLibraryAnalyzer::read(analyzer, item, std::nullopt);
  cost.cpuSeconds = (processCpuMilliseconds() - before) / 1000.0;
  cost.wallSeconds = wall.elapsed() / 1000.0;
  return cost;
}

// The processor time one full-screen capture's analysis takes.
void measureFullScreens(const QTemporaryDir &root, const QString &photoFile) {
  // The application's picture reading and text recognition.
  const CaptureLibraryPictures analyzer;
  const QImage photo = photoScreen({1920, 1080}, 5);
  // The recogniser is set up once per thread; its set-up is not the capture's cost.
  analyse(analyzer, InterfaceCaptures::make({{QStringLiteral("Warm")}}), root.filePath(QStringLiteral("warm.png")));
  const AnalysisCost photoCost = analyse(analyzer, photo, root.filePath(QStringLiteral("photo.png")));
  std::printf("photo-like 1920 x 1080 capture  %.2f CPU-s (%.2f s) analysis, %zu lines read\n", photoCost.cpuSeconds,
              photoCost.wallSeconds, photoCost.result ? photoCost.result->analysis.lines.size() : 0);
  if (!photoFile.isEmpty()) {
    QImage real(photoFile);
    if (!real.isNull()) {
      real = real.scaled(1920, 1080, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 1920, 1080);
      const AnalysisCost realCost = analyse(analyzer, real, root.filePath(QStringLiteral("real.png")));
      std::printf("  the photograph %s  %.2f CPU-s, %zu lines read\n", qPrintable(photoFile), realCost.cpuSeconds,
                  realCost.result ? realCost.result->analysis.lines.size() : 0);
    }
  }
  for (const bool dark : {false, true}) {
    const InterfaceCaptures::Page page = InterfaceCaptures::page(dark);
    const AnalysisCost pageCost = analyse(analyzer, page.image, root.filePath(dark ? QStringLiteral("page-dark.png") : QStringLiteral("page.png")));
    int found = 0;
    const QStringList words = page.words();
    const QString text = pageCost.result ? pageCost.result->analysis.text() : QString();
    for (const QString &word : words) found += text.contains(word, Qt::CaseInsensitive) ? 1 : 0;
    int lines = 0;
    const QStringList drawn = page.sidebar + page.lines + page.terminal;
    for (const QString &line : drawn) lines += text.split(QLatin1Char('\n')).contains(line) ? 1 : 0;
    std::printf("%s page of text 1920 x 1080  %.2f CPU-s (%.2f s), words %d of %lld, lines whole %d of %lld\n",
                dark ? "dark " : "light", pageCost.cpuSeconds, pageCost.wallSeconds, found, qlonglong(words.size()), lines,
                qlonglong(drawn.size()));
  }
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
  const int sample = argc > 2 ? std::clamp(QString::fromLocal8Bit(argv[2]).toInt(), 1, count) : count;
  QTemporaryDir root;
  QDir().mkpath(root.filePath(QStringLiteral("History")));
  measureFullScreens(root, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());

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

  UserDefaults defaults(root.filePath(QStringLiteral("defaults.json")));
  // The application's picture reading and text recognition; no recordings here.
  testsupport::FakeLibraryServices services;
  const CaptureLibraryPictures application;
  services.pictures.load = [&application](const QString &path, int maxPixelSize) {
    return application.loadImage(path, maxPixelSize);
  };
  services.pictures.recognize = [&application](const QImage &image, const std::vector<QRect> &regions,
                                               const std::function<bool()> &cancelled) {
    return application.recognizeLines(image, regions, cancelled);
  };
  testsupport::FakeLibraryIndexPacing pacing;
  CaptureLibraryIndex index(root.filePath(QStringLiteral("Library Index")), defaults, pacing, services.pictures);
  services.history.records = records;
  services.history.directory = root.filePath(QStringLiteral("History"));
  services.history.recordings = root.filePath(QStringLiteral("Recordings"));
  CaptureLibraryModel model{services.history, services.projects, services.pictures, services.neighbours, services.shelf};
  model.setIndex(&index);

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
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const auto &item : model.items())
      if (CaptureLibrarySearch::matches(CaptureLibrarySearch::document(item, index.analyses().value(item.id), zone), tokens))
        found.insert(item.name);
    if (found == names) ++exact;
    for (const QString &name : names)
      if (!found.count(name)) {
        ++missed;
        std::printf("  missed %s in %s\n", qPrintable(word), qPrintable(name));
        for (const auto &item : model.items())
          if (item.name == name) std::printf("    read: %s\n", qPrintable(index.analyses().value(item.id).text().replace(QLatin1Char('\n'), QLatin1String(" | "))));
      }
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
