// Redaction at its weakest must still hide screen text. The check reads the
// redacted pixels back with the Tesseract command-line reader: it must find the
// words in the clean picture and none of them after redaction.
#include "EngineBuilders.h"

#include "Engine/AnnoShapeDrawing.h"
#include "Engine/EngineFonts.h"

#include "support/TestEnvironment.h"

#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Engine;

namespace {

const QStringList kWords{QStringLiteral("Password"), QStringLiteral("hunter2"), QStringLiteral("secret@mail.com")};

QString readText(const QImage &image, const QString &name) {
  const QString path = testsupport::outputDir(QStringLiteral("Engine/legibility")) + QLatin1Char('/') + name + ".png";
  image.save(path);
  QProcess reader;
  reader.start(QStringLiteral("tesseract"), {path, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("6")});
  reader.waitForFinished(60000);
  return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
}

QImage screenText(int pixelSize) {
  EngineFonts::registerFonts();
  QImage image(pixelSize * 22, pixelSize * 3, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(pixelSize);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect().adjusted(pixelSize, 0, 0, 0), Qt::AlignVCenter, kWords.join(QLatin1Char(' ')));
  return image;
}

QImage redacted(const QImage &source, RedactionKind kind) {
  AnnoDocument doc;
  doc.add({AnnoShapeID{QStringLiteral("r")}, 0, 0, 0, 1,
           RedactionProps{kind, double(source.width()), double(source.height()), 0}});
  QImage result = source;
  AnnoShapeDrawing::Target target;
  target.pageSize = source.size();
  target.sample = [&source](const QRect &r) -> std::optional<QImage> { return source.copy(r.intersected(source.rect())); };
  QPainter painter(&result);
  AnnoShapeDrawing::draw(doc, painter, target);
  return result;
}

}  // namespace

class WeakestRedaction : public testing::TestWithParam<int> {};

TEST_P(WeakestRedaction, LeavesNoReadableWord) {
  if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty()) GTEST_SKIP() << "no tesseract";
  const int size = GetParam();
  const QImage clean = screenText(size);
  const QString original = readText(clean, QStringLiteral("clean_%1").arg(size));
  ASSERT_TRUE(original.contains(QStringLiteral("Password"))) << "the reader cannot read the clean text: "
                                                             << original.toStdString();
  for (const RedactionKind kind : {RedactionKind::blur, RedactionKind::pixelate}) {
    const QString read = readText(redacted(clean, kind), QStringLiteral("%1_%2").arg(enumName(kind)).arg(size));
    for (const QString &word : kWords)
      EXPECT_FALSE(read.contains(word.left(5), Qt::CaseInsensitive))
          << enumName(kind).toStdString() << " at " << size << "px reads: " << read.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, WeakestRedaction, testing::Values(11, 14, 16, 22, 28));
