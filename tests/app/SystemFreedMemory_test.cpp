#include "app/SystemFreedMemory.h"

#include "ui/Font.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <gtest/gtest.h>

// Text painted before the memory goes back and again after it is the same:
// the font engines it drops come back for the next paint, and a prepared text
// that kept hold of its engines across it still draws them.
TEST(SystemFreedMemory, TextPaintsTheSameAfterTheFontEnginesGo) {
  ASSERT_EQ(QApplication::activeWindow(), nullptr) << "with a window in use, the font engines stay";
  QStaticText prepared(QStringLiteral("Screenshots and recordings, 1 234 captures"));
  prepared.prepare(QTransform(), Font::system(15, QFont::DemiBold));
  const auto paint = [&] {
    QImage image(420, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(Font::system(11));
    painter.drawText(QPointF(10, 20), QStringLiteral("Library · Search captures"));
    painter.setFont(Font::system(13, QFont::DemiBold));
    painter.drawText(QPointF(10, 50), QStringLiteral("Résumé of the week — 12:30"));
    painter.setFont(Font::system(15, QFont::DemiBold));
    painter.drawStaticText(QPointF(10, 70), prepared);
    return image;
  };
  const QImage before = paint();
  SystemFreedMemory().giveBack();
  const QImage after = paint();
  EXPECT_EQ(before, after);
  // And once more, from the engines made again.
  SystemFreedMemory().giveBack();
  EXPECT_EQ(paint(), before);
}
