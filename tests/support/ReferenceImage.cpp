#include "ReferenceImage.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace testsupport {
namespace {

QString referencePath(const QString &name) { return dataPath(QStringLiteral("references/") + name + QStringLiteral(".png")); }

void writeBeside(const QImage &image, const QString &name, const QString &suffix) {
  const QString path = outputDir(QStringLiteral("references")) + QLatin1Char('/') + name + suffix;
  QDir().mkpath(QFileInfo(path).absolutePath());
  image.save(path);
}

}  // namespace

testing::AssertionResult matchesReference(const QImage &rendered, const QString &name, ImageTolerance tolerance) {
  const QImage actual = rendered.convertToFormat(QImage::Format_ARGB32);
  const QString path = referencePath(name);
  if (qEnvironmentVariableIntValue("UPDATE_REFERENCES") == 1) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!actual.save(path)) return testing::AssertionFailure() << "could not write " << path.toStdString();
    return testing::AssertionSuccess();
  }
  const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
  if (expected.isNull()) {
    writeBeside(actual, name, QStringLiteral("_actual.png"));
    return testing::AssertionFailure() << "no reference image " << path.toStdString()
                                       << " (run with UPDATE_REFERENCES=1 to create it)";
  }
  if (expected.size() != actual.size()) {
    writeBeside(actual, name, QStringLiteral("_actual.png"));
    writeBeside(expected, name, QStringLiteral("_expected.png"));
    return testing::AssertionFailure() << name.toStdString() << ": size " << actual.width() << "x" << actual.height()
                                       << ", reference " << expected.width() << "x" << expected.height();
  }
  QImage difference(actual.size(), QImage::Format_ARGB32);
  difference.fill(Qt::black);
  int bad = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
    const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
    auto *d = reinterpret_cast<QRgb *>(difference.scanLine(y));
    for (int x = 0; x < actual.width(); ++x) {
      const int delta = std::max({std::abs(qRed(a[x]) - qRed(e[x])), std::abs(qGreen(a[x]) - qGreen(e[x])),
                                  std::abs(qBlue(a[x]) - qBlue(e[x])), std::abs(qAlpha(a[x]) - qAlpha(e[x]))});
      worst = std::max(worst, delta);
      if (delta > tolerance.channelTolerance) {
        ++bad;
        d[x] = qRgb(255, 0, 255);
      } else if (delta > 0) {
        d[x] = qRgb(0, 96, 0);
      }
    }
  }
  if (bad <= tolerance.maxBadPixels) return testing::AssertionSuccess();
  writeBeside(actual, name, QStringLiteral("_actual.png"));
  writeBeside(expected, name, QStringLiteral("_expected.png"));
  writeBeside(difference, name, QStringLiteral("_difference.png"));
  return testing::AssertionFailure() << name.toStdString() << ": " << bad << " pixels differ by more than "
                                     << tolerance.channelTolerance << " (largest difference " << worst << "); see "
                                     << outputDir(QStringLiteral("references")).toStdString();
}

QImage grabWhenStill(QWidget &widget, QRect area, int minimumMs, int timeoutMs) {
  const auto photograph = [&] { return widget.grab(area.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : area).toImage(); };
  // Still means three grabs in a row alike, each after the events queued
  // before it were handled and a fifth of a second apart.
  constexpr int kGap = 200;
  constexpr int kAlike = 3;
  QElapsedTimer clock;
  clock.start();
  QImage last;
  int alike = 0;
  qint64 next = 0;
  while (true) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (clock.elapsed() < next) {
      // Asleep meanwhile: a spinning test thread takes a processor from the work it waits for.
      QThread::msleep(2);
      continue;
    }
    next = clock.elapsed() + kGap;
    QApplication::processEvents(QEventLoop::AllEvents);
    const QImage image = photograph();
    alike = image == last ? alike + 1 : 1;
    last = image;
    if ((alike >= kAlike && clock.elapsed() >= minimumMs) || clock.elapsed() >= timeoutMs) return last;
  }
}

}  // namespace testsupport
