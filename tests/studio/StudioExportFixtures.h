#pragma once

// Small builders the export tests share: generated recordings and the
// configuration of a plain edit of one.
#include "media/TestMovie.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/look/RecordingStudioCanvas.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>

namespace exportfixture {

inline QString writtenMovie(const QString &path, const testmovie::Recipe &recipe) {
  QString error;
  EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  return path;
}

// A look that leaves the recording as it is: no padding, no corners, no
// shadow, no background.
inline RecordingStudioStyle plainStyle() {
  RecordingStudioStyle style;
  style.background = AnnotationBackgroundStyle::none();
  style.padding = 0;
  style.cornerRadius = 0;
  style.shadow = 0;
  style.camera.isVisible = false;
  return style;
}

// The whole recording, unedited, on a canvas of its own size.
inline RecordingStudioExporter::Configuration plainConfiguration(const QString &screenPath, QSize size,
                                                                 double seconds) {
  RecordingStudioExporter::Configuration configuration;
  configuration.screenURL = QUrl::fromLocalFile(screenPath);
  configuration.style = plainStyle();
  configuration.canvasSize = QSizeF(size);
  configuration.clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, seconds);
  configuration.fitContentAspect = double(size.width()) / size.height();
  configuration.usesUniformPadding = true;
  configuration.exportSettings.frameRate = VideoExportFrameRate::fps30;
  configuration.exportSettings.motionBlurEnabled = false;
  configuration.exportSettings.quality = VideoCompressionQuality::high;
  configuration.exportSettings.codec = VideoCompressionCodec::h264;
  return configuration;
}

// The peak signal-to-noise ratio of two pictures of one size, in decibels.
inline double psnr(const QImage &a, const QImage &b) {
  const QImage first = a.convertToFormat(QImage::Format_RGB32);
  const QImage second = b.convertToFormat(QImage::Format_RGB32);
  if (first.size() != second.size() || first.isNull()) return 0;
  double squared = 0;
  for (int y = 0; y < first.height(); ++y) {
    const auto *p = reinterpret_cast<const QRgb *>(first.constScanLine(y));
    const auto *q = reinterpret_cast<const QRgb *>(second.constScanLine(y));
    for (int x = 0; x < first.width(); ++x) {
      const double dr = qRed(p[x]) - qRed(q[x]);
      const double dg = qGreen(p[x]) - qGreen(q[x]);
      const double db = qBlue(p[x]) - qBlue(q[x]);
      squared += dr * dr + dg * dg + db * db;
    }
  }
  const double mean = squared / (3.0 * first.width() * first.height());
  return mean <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The entries of a folder (files only), for "no file is left" checks.
inline QStringList filesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Threads of this process, as the kernel lists them.
inline int threadCount() {
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace exportfixture
