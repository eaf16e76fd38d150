#include "ui/SymbolImage.h"

#include "support/HeldPool.h"
#include "support/TestEnvironment.h"

#include <QPainter>

#include <gtest/gtest.h>

TEST(SymbolImage, EveryTableEntryDrawsSomething) {
  const QStringList names = SymbolImage::names();
  ASSERT_GE(names.size(), 40);
  for (const QString &name : names) {
    const QImage mask = SymbolImage::mask(name, 16, QFont::Normal, 1.0);
    ASSERT_FALSE(mask.isNull()) << name.toStdString();
    int covered = 0;
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x) covered += mask.constScanLine(y)[x] > 128;
    EXPECT_GT(covered, 4) << name.toStdString();
  }
}

// Every symbol, small and as large as an icon's largest picture on screens
// of pixel ratio one and two, is drawn on the calling thread: not through
// Qt's pool, which the workers may keep busy while a window makes its icons.
TEST(SymbolImage, MasksAreDrawnWithoutWaitingForThePool) {
  struct Size {
    qreal points;
    qreal ratio;
  };
  for (const Size size : {Size{11.3, 1}, Size{38.7, 1}, Size{38.7, 2}}) {
    QStringList drawnBlank;
    // Sizes no other test asks for: the masks are drawn here, not kept ones.
    EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] {
      for (const QString &name : SymbolImage::names()) {
        const QImage mask = SymbolImage::mask(name, size.points, QFont::DemiBold, size.ratio);
        int covered = 0;
        for (int y = 0; y < mask.height(); ++y)
          for (int x = 0; x < mask.width(); ++x) covered += mask.constScanLine(y)[x] > 128;
        if (covered < 4) drawnBlank.append(name);
      }
    })) << size.points << " points at " << size.ratio;
    EXPECT_TRUE(drawnBlank.isEmpty()) << drawnBlank.join(QLatin1Char(' ')).toStdString();
  }
}

TEST(SymbolImage, UnknownNamesDrawNothingAndGiveANullIcon) {
  EXPECT_FALSE(SymbolImage::contains(QStringLiteral("no.such.symbol")));
  EXPECT_TRUE(SymbolImage::mask(QStringLiteral("no.such.symbol"), 12, QFont::Normal, 1).isNull());
  EXPECT_TRUE(SymbolImage::icon(QStringLiteral("no.such.symbol"), Qt::black).isNull());
  EXPECT_TRUE(SymbolImage::icon(QString(), Qt::black).isNull());
  QImage canvas(20, 20, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  SymbolImage::paint(painter, QStringLiteral("no.such.symbol"), QPointF(10, 10), 12, Qt::black);
  painter.end();
  EXPECT_EQ(canvas.pixel(10, 10), qRgb(255, 255, 255));
}

TEST(SymbolImage, WhiteMarksCutHolesIntoFilledSymbols) {
  // The check of a filled check circle is a hole: the centre shows what lies below.
  const QImage mask = SymbolImage::mask(QStringLiteral("xmark.circle.fill"), 40, QFont::Normal, 1.0);
  const int c = mask.width() / 2;
  EXPECT_LT(mask.constScanLine(c)[c], 40);
  EXPECT_GT(mask.constScanLine(c)[c / 3], 200);  // the disc around it is covered
}

TEST(SymbolImage, HeavierWeightsCoverMore) {
  const auto coverage = [](QFont::Weight weight) {
    const QImage mask = SymbolImage::mask(QStringLiteral("xmark"), 24, weight, 1.0);
    long sum = 0;
    for (int y = 0; y < mask.height(); ++y)
      for (int x = 0; x < mask.width(); ++x) sum += mask.constScanLine(y)[x];
    return sum;
  };
  EXPECT_LT(coverage(QFont::Normal), coverage(QFont::Bold));
}

TEST(SymbolImage, ContactSheet) {
  const QStringList names = SymbolImage::names();
  const int columns = 8;
  const int cell = 64;
  QImage sheet(columns * cell * 2, ((names.size() + columns - 1) / columns) * cell, QImage::Format_ARGB32);
  sheet.fill(QColor(0xF6, 0xF4, 0xEF));
  QPainter painter(&sheet);
  painter.fillRect(QRect(columns * cell, 0, columns * cell, sheet.height()), QColor(0x12, 0x14, 0x1C));
  QFont small;
  small.setPixelSize(8);
  painter.setFont(small);
  for (int i = 0; i < names.size(); ++i) {
    const QPointF centre((i % columns) * cell + cell / 2.0, (i / columns) * cell + cell / 2.0 - 6);
    SymbolImage::paint(painter, names[i], centre, 22, QColor(0x12, 0x14, 0x1C), QFont::DemiBold);
    SymbolImage::paint(painter, names[i], centre + QPointF(columns * cell, 0), 13, QColor(0xF6, 0xF4, 0xEF),
                       QFont::DemiBold);
    painter.setPen(Qt::gray);
    painter.drawText(QRectF(centre.x() - cell / 2.0, centre.y() + 18, cell, 12), Qt::AlignCenter, names[i]);
  }
  painter.end();
  EXPECT_TRUE(sheet.save(testsupport::outputDir(QStringLiteral("ui")) + QStringLiteral("/symbols.png")));
}
