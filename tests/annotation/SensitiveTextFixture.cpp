#include "SensitiveTextFixture.h"

#include "AnnotationTestImages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>

namespace annotationtest {

namespace {

constexpr int kLineHeight = 48;
constexpr int kLeft = 30;
constexpr int kTop = 40;

QFont fixtureFont() {
  QFont font(bundledFontFamily(QStringLiteral("JetBrainsMono-Regular.ttf")));
  font.setPixelSize(24);
  return font;
}

}  // namespace

QString SensitiveLine::text() const { return secret.isEmpty() ? label : label + QLatin1Char(' ') + secret; }

const QList<SensitiveLine> &sensitiveLines() {
  static const QList<SensitiveLine> lines{
      {QStringLiteral("Meeting notes for Friday"), {}},
      {QStringLiteral("Mail:"), QStringLiteral("jane.doe@example.com")},
      {QStringLiteral("Card:"), QStringLiteral("4242 4242 4242 4242")},
      {QStringLiteral("Key:"), QStringLiteral("AKIAIOSFODNN7EXAMPLE")},
  };
  return lines;
}

QImage sensitiveFixture() {
  QImage image(900, kTop + kLineHeight * int(sensitiveLines().size()), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(fixtureFont());
  painter.setPen(Qt::black);
  for (int i = 0; i < sensitiveLines().size(); ++i)
    painter.drawText(kLeft, kTop + kLineHeight * i, sensitiveLines()[i].text());
  return image;
}

QRectF sensitiveInk(int index, qsizetype offset, qsizetype length) {
  const QString text = sensitiveLines()[index].text();
  const QFont font = fixtureFont();
  const QFontMetricsF metrics(font);
  QPainterPath path;
  path.addText(kLeft + metrics.horizontalAdvance(text.left(offset)), kTop + kLineHeight * index, font,
               text.mid(offset, length));
  return path.boundingRect();
}

void expectCoversExactlyTheSecrets(const QList<FoundCover> &covers) {
  qsizetype secrets = 0;
  for (int i = 0; i < sensitiveLines().size(); ++i) {
    const SensitiveLine &line = sensitiveLines()[i];
    if (line.secret.isEmpty()) {
      const QRectF ink = sensitiveInk(i, 0, line.text().size());
      for (const FoundCover &cover : covers) EXPECT_FALSE(cover.pixels.intersects(ink));
      continue;
    }
    ++secrets;
    SCOPED_TRACE(line.secret.toStdString());
    const QRectF secretInk = sensitiveInk(i, line.label.size() + 1, line.secret.size());
    const QRectF labelInk = sensitiveInk(i, 0, line.label.size());
    const auto covering = std::find_if(covers.cbegin(), covers.cend(), [&](const FoundCover &cover) {
      return cover.pixels.contains(secretInk.adjusted(1, 1, -1, -1));
    });
    ASSERT_NE(covering, covers.cend());
    if (covering->text) {
      EXPECT_EQ(*covering->text, line.secret);
    }
    // The label stays readable: the cover starts after its last letter.
    EXPECT_GE(covering->pixels.left(), labelInk.right() - 1);
  }
  EXPECT_EQ(covers.size(), secrets);
}

}  // namespace annotationtest
