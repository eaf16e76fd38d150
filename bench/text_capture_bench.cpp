// Reading a text capture against the tesseract command on the same picture,
// for each style of interface text (light and dark grounds, 11 to 22 pixel
// letters): medians of interleaved runs, with the ratio to the command and
// the share of words read right. Ours is timed from the stored file to the
// text, with the recogniser set up as the text thread keeps it (the command
// starts cold, as it does on every call). A timed program, not a test.
//
//   text_capture_bench [runs [ours]]     (7 by default; "ours" leaves the command out, for a profiler)
#include "capture/ImageTextRecognizer.h"
#include "capture/TextSymbols.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Style {
  const char *name;
  int pixelSize;
  bool dark;
};

const Style kStyles[] = {{"light 11px", 11, false}, {"dark 11px", 11, true}, {"light 14px", 14, false},
                         {"dark 14px", 14, true},   {"dark 16px", 16, true}, {"dark 22px", 22, true}};

const QStringList kLines{QStringLiteral("cd /home/user/projects && make install"),
                         QStringLiteral("Build finished in 12 seconds with 3 warnings"),
                         QStringLiteral("Open Recent Files: report_2024.pdf notes.txt")};

// As a screen draws them: the bundled font when there is one, lines 1.6 letters apart.
QImage rendered(const Style &style) {
  static const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Inter-Regular.otf"));
  QFont font(id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QStringLiteral("DejaVu Sans"));
  font.setPixelSize(style.pixelSize);
  const int step = style.pixelSize * 8 / 5;
  QImage image(style.pixelSize * 30, style.pixelSize * 2 + step * int(kLines.size()), QImage::Format_RGB32);
  image.fill(style.dark ? QColor(0x1C, 0x1F, 0x2B) : QColor(Qt::white));
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(style.dark ? QColor(0xF6, 0xF4, 0xEF) : QColor(Qt::black));
  for (int i = 0; i < kLines.size(); ++i) painter.drawText(style.pixelSize, style.pixelSize * 3 / 2 + step * i, kLines[i]);
  painter.end();
  return image;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The words of `expected` found, in order, among the words of `read`.
double wordShare(const QString &read, const QStringList &expected) {
  const QStringList want = expected.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QStringList got = QString(read).replace(QLatin1Char('\n'), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  int found = 0;
  qsizetype from = 0;
  for (const QString &word : want)
    if (const qsizetype at = got.indexOf(word, from); at >= 0) {
      ++found;
      from = at + 1;
    }
  return want.isEmpty() ? 1 : double(found) / double(want.size());
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
  const bool oursOnly = argc > 2 && QByteArray(argv[2]) == "ours";
  QTemporaryDir folder;
  // The recogniser is set up once and kept, as the text thread keeps it.
  if (!TextSymbols::warmUp()) {
    std::printf("no recogniser\n");
    return 1;
  }
  std::printf("%-12s %12s %12s %8s %8s %8s\n", "style", "ours ms", "command ms", "ratio", "ours", "command");
  for (const Style &style : kStyles) {
    const QString path = folder.filePath(QString::fromLatin1(style.name).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png"));
    rendered(style).save(path);
    std::vector<double> ours, theirs;
    QString ourText, theirText;
    for (int run = 0; run < runs; ++run) {
      QElapsedTimer clock;
      clock.start();
      ourText = ImageTextRecognizer::recognizeTextNow(path);
      ours.push_back(double(clock.nsecsElapsed()) / 1e6);
      if (oursOnly) continue;
      QProcess command;
      clock.restart();
      command.start(QStringLiteral("tesseract"), {path, QStringLiteral("-")});
      command.waitForFinished(60'000);
      theirs.push_back(double(clock.nsecsElapsed()) / 1e6);
      theirText = QString::fromUtf8(command.readAllStandardOutput());
    }
    std::printf("%-12s %12.1f %12.1f %8.2f %7.0f%% %7.0f%%\n", style.name, median(ours), median(theirs),
                oursOnly ? 0.0 : median(ours) / median(theirs), 100 * wordShare(ourText, kLines), 100 * wordShare(theirText, kLines));
  }
  return 0;
}
