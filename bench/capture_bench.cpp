// Cost of a change of a large capture history on the interface thread, and
// how long the file then takes to follow on the writer's thread.
#include "capture/ScreenshotHistoryStore.h"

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

#include <cmath>
#include <random>
#include <vector>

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
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
