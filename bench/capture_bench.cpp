// Cost of a change of a large capture history on the interface thread, and
// how long the file then takes to follow on the writer's thread; what one
// capture costs the interface thread with 100 000 records (the history's
// import and record, and the copy of the records the library takes), and
// what such a history holds in memory.
#include "capture/ScreenshotHistoryStore.h"
#include "support/StillsOnlyRecordings.h"

#include "library/widgets/CaptureLibraryHookup.h"
#include "platform/AppPaths.h"

#include "platform/CapturePng.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include <sys/stat.h>

namespace {

testsupport::StillsOnlyRecordings g_noRecordings;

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
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))), g_noRecordings);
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
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))), g_noRecordings);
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
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))), g_noRecordings);
  const QUuid id = store.items().first().id;
  int n = 0;
  for (auto _ : state) {
    store.rename(id, QStringLiteral("name %1").arg(++n));
    store.waitForPendingWrites();
  }
}
BENCHMARK(BM_HistoryChangeUntilWritten)->Arg(1000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The resident memory of this process, in MB (from /proc).
double residentMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// A 1920 by 1080 capture as the capture tool leaves it, in the private temporary folder.
QString captureInTemporaryFolder(const QByteArray &png) {
  const auto path = AppPaths::createTemporaryFile(QStringLiteral("Glimmora_capture"), QStringLiteral(".png"));
  QFile file(*path);
  file.open(QIODevice::WriteOnly);
  file.write(png);
  return *path;
}

QByteArray screenCapturePng() {
  QImage screen(1920, 1080, QImage::Format_RGB32);
  screen.fill(qRgb(236, 236, 240));
  for (int y = 40; y < 1040; y += 48)
    for (int x = 60; x < 1860; x += 9) screen.setPixel(x, y, qRgb(30, 30, (x * 7) % 255));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  screen.save(&buffer, "PNG");
  return buffer.data();
}

// One capture's cost on the interface thread with a long history: the import
// (the capture moved or copied into the History folder, its header read),
// the record put first and handed to the writer, and the library's copy of
// the records, which it takes after every change. The writer's own work
// (a journal line per change) is not on this thread; it is waited for
// outside the timing. Counters: the resident memory with the history loaded,
// and the longest single capture.
void BM_CaptureIntoLargeHistory(benchmark::State &state) {
  QTemporaryDir dir;
  const QString root = historyOf(dir, int(state.range(0)));
  const double before = residentMB();
  ScreenshotHistoryStore store(root, g_noRecordings);
  state.counters["residentMB"] = residentMB();
  state.counters["historyMB"] = residentMB() - before;
  const QByteArray png = screenCapturePng();
  std::vector<double> importMs;
  std::vector<double> totalMs;
  for (auto _ : state) {
    state.PauseTiming();
    const QString capture = captureInTemporaryFolder(png);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const Result<QUrl> stored = store.tryImportScreenshot(QUrl::fromLocalFile(capture), std::nullopt, std::nullopt);
    const auto imported = std::chrono::steady_clock::now();
    const CaptureLibraryHistory forTheLibrary = CaptureLibraryHookup::historyOf(store);
    benchmark::DoNotOptimize(forTheLibrary.records.size());
    const auto end = std::chrono::steady_clock::now();
    importMs.push_back(std::chrono::duration<double, std::milli>(imported - start).count());
    totalMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (!stored) state.SkipWithError(stored.errorMessage().toStdString().c_str());
    state.PauseTiming();
    store.waitForPendingWrites();
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  state.counters["importMedianMs"] = median(importMs);
  state.counters["medianMs"] = median(totalMs);
  state.counters["longestMs"] = totalMs.empty() ? 0.0 : *std::max_element(totalMs.begin(), totalMs.end());
  state.counters["residentAfterMB"] = residentMB();
}
BENCHMARK(BM_CaptureIntoLargeHistory)->Arg(1000)->Arg(100000)->Iterations(40)->Unit(benchmark::kMillisecond);

// The library's copy of the records alone, as taken after each change.
void BM_LibraryCopyOfLargeHistory(benchmark::State &state) {
  QTemporaryDir dir;
  ScreenshotHistoryStore store(historyOf(dir, int(state.range(0))), g_noRecordings);
  for (auto _ : state) benchmark::DoNotOptimize(CaptureLibraryHookup::historyOf(store).records.size());
}
BENCHMARK(BM_LibraryCopyOfLargeHistory)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

// PNG encoding of captures: Qt's writer at the capture road's level (libpng
// then weighs every filter on every row) against libpng at the same level
// with one filter for the whole picture. Pictures: windows of this
// application (test references) and a photo-like full screen. The file's
// size is the counter "bytes".
const QStringList kCapturePngPictures = {QStringLiteral("annotation/editor-window-light.png"),
                                         QStringLiteral("ui/editor_chrome.png"),
                                         QStringLiteral("mascot/quick_panel_dark.png"), QStringLiteral("photo-like")};

QImage capturePngPicture(int index) {
  const QString name = kCapturePngPictures.at(index);
  if (name != QStringLiteral("photo-like")) {
    const QDir references(QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../tests/data/references")));
    return QImage(references.filePath(name)).convertToFormat(QImage::Format_RGB32);
  }
  // Smooth colour fields with grain, as a wallpaper photo.
  QImage photo(1920, 1080, QImage::Format_RGB32);
  std::mt19937 random(7);
  std::normal_distribution<double> grain(0, 6);
  for (int y = 0; y < photo.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) {
      auto channel = [&](double phase) {
        const double field = 128 + 60 * std::sin(x / 97.0 + phase) * std::cos(y / 61.0 - phase) +
                             40 * std::sin((x + y) / 23.0 + 2 * phase);
        return std::clamp(int(field + grain(random)), 0, 255);
      };
      row[x] = qRgb(channel(0), channel(1.3), channel(2.6));
    }
  }
  return photo;
}

void capturePngWrite(png_structp png, png_bytep data, size_t length) {
  auto *bytes = static_cast<QByteArray *>(png_get_io_ptr(png));
  bytes->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

QByteArray capturePngWithFilter(const QImage &picture, int filter) {
  QByteArray bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, capturePngWrite, nullptr);
  png_set_compression_level(png, CapturePng::kZlibLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
  png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  const QImage rows = picture.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < rows.height(); ++y) png_write_row(png, rows.constScanLine(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void BM_CapturePngQtWriter(benchmark::State &state) {
  const QImage picture = capturePngPicture(int(state.range(0)));
  qsizetype size = 0;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    CapturePng::configure(writer);
    writer.write(picture);
    size = buffer.size();
  }
  state.SetLabel(kCapturePngPictures.at(int(state.range(0))).toStdString());
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_CapturePngQtWriter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The capture road's own encoder: libpng's choice of filter per row, the
// compression in bands on several threads.
void BM_CapturePngEncoder(benchmark::State &state) {
  const QImage picture = capturePngPicture(int(state.range(0)));
  qsizetype size = 0;
  for (auto _ : state) size = CapturePng::encode(picture).size();
  state.SetLabel(kCapturePngPictures.at(int(state.range(0))).toStdString());
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_CapturePngEncoder)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Second argument: the one filter (libpng's PNG_FILTER_* bits).
void BM_CapturePngOneFilter(benchmark::State &state) {
  const QImage picture = capturePngPicture(int(state.range(0)));
  qsizetype size = 0;
  for (auto _ : state) size = capturePngWithFilter(picture, int(state.range(1))).size();
  state.SetLabel(kCapturePngPictures.at(int(state.range(0))).toStdString());
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_CapturePngOneFilter)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 3, 1), {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_PAETH}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Captures wait in the session's runtime folder, a tmpfs; without a session
  // one in /dev/shm stands in, so that a capture crosses file systems into
  // the History folder as it does at the desktop.
  QTemporaryDir runtime(QStringLiteral("/dev/shm/glimmora-bench-runtime-XXXXXX"));
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
