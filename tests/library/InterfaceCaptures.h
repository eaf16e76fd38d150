#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>

// Generated screen captures that look like application windows: a title bar,
// a sidebar and rows of text in a light or dark theme, at a given text size.
namespace InterfaceCaptures {

struct Recipe {
  QStringList words;  // drawn once each, one per row after the title
  bool dark = false;
  int pixelSize = 14;
  QSize size{900, 560};
  quint32 seed = 1;
};

inline QImage make(const Recipe &recipe) {
  QImage image(recipe.size, QImage::Format_RGB32);
  const QColor ground = recipe.dark ? QColor(0x1E, 0x1F, 0x24) : QColor(0xF7, 0xF7, 0xF5);
  const QColor panel = recipe.dark ? QColor(0x2A, 0x2C, 0x33) : QColor(0xE9, 0xEA, 0xEE);
  const QColor ink = recipe.dark ? QColor(0xE6, 0xE6, 0xE6) : QColor(0x1C, 0x1C, 0x1E);
  image.fill(ground);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRect(0, 0, recipe.size.width(), 38), panel);
  painter.fillRect(QRect(0, 38, 180, recipe.size.height() - 38), panel);
  QRandomGenerator random(recipe.seed);
  for (int i = 0; i < 3; ++i) painter.fillRect(QRect(12 + 20 * i, 13, 12, 12), QColor::fromHsv(int(random.bounded(360)), 160, 220));
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(recipe.pixelSize);
  painter.setFont(font);
  painter.setPen(ink);
  const int lineHeight = int(recipe.pixelSize * 1.9);
  int y = 60 + lineHeight;
  for (const QString &word : recipe.words) {
    painter.drawText(QPoint(210, y), word);
    y += lineHeight;
  }
  // Sidebar entries without the searched words.
  painter.setPen(recipe.dark ? QColor(0xA0, 0xA0, 0xA8) : QColor(0x60, 0x60, 0x68));
  font.setPixelSize(std::max(11, recipe.pixelSize - 2));
  painter.setFont(font);
  const QStringList sidebar{QStringLiteral("Inbox"), QStringLiteral("Projects"), QStringLiteral("Archive")};
  for (int i = 0; i < sidebar.size(); ++i) painter.drawText(QPoint(18, 70 + i * lineHeight), sidebar.at(i));
  return image;
}

// A photograph-like picture: smooth colour fields and noise, no text.
inline QImage photo(QSize size = {900, 560}, quint32 seed = 7) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(0x5A, 0x8F, 0xD0));
  sky.setColorAt(0.6, QColor(0xE8, 0xB0, 0x70));
  sky.setColorAt(1, QColor(0x3B, 0x5A, 0x2A));
  painter.fillRect(image.rect(), sky);
  for (int i = 0; i < 40; ++i) {
    const QColor colour = QColor::fromHsv(int(random.bounded(120)), int(random.bounded(80, 200)), int(random.bounded(60, 200)));
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(random.bounded(size.width()), size.height() * 0.6 + random.bounded(size.height() * 0.4)),
                        random.bounded(20, 90), random.bounded(10, 40));
  }
  painter.end();
  for (int y = 0; y < size.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int noise = int(random.bounded(21)) - 10;
      const QColor c(row[x]);
      row[x] = qRgb(std::clamp(c.red() + noise, 0, 255), std::clamp(c.green() + noise, 0, 255), std::clamp(c.blue() + noise, 0, 255));
    }
  }
  return image;
}

}  // namespace InterfaceCaptures
