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

// A whole 1920 x 1080 screen of known words, as a desktop shows a document
// window: a title bar, a sidebar of short entries, a column of paragraphs at
// interface sizes and a dark terminal pane in a monospaced font. Every drawn
// line is one entry of `sidebar`, `lines` or `terminal`.
struct Page {
  QImage image;
  QStringList sidebar;
  QStringList lines;  // the main column's lines, heading first
  QStringList terminal;
  [[nodiscard]] QStringList words() const {
    QStringList all;
    for (const QString &line : sidebar + lines + terminal)
      for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) all << word;
    return all;
  }
};

inline Page page(bool dark = false) {
  Page result;
  result.sidebar = {QStringLiteral("Overview"), QStringLiteral("Shipments"), QStringLiteral("Warehouses"),
                    QStringLiteral("Suppliers"), QStringLiteral("Invoices"), QStringLiteral("Reports")};
  result.lines = {QStringLiteral("Quarterly harbour logistics review"),
                  QStringLiteral("The northern terminal handled more containers than planned during"),
                  QStringLiteral("the autumn season, while the southern pier waited for new cranes."),
                  QStringLiteral("Freight volumes grew steadily and the night shift kept every berth busy"),
                  QStringLiteral("without delays, although heavy rain closed the western gate twice."),
                  QStringLiteral("Next steps"),
                  QStringLiteral("Order spare parts for the crane motors before the winter storms"),
                  QStringLiteral("Publish the updated timetable for trucks and railway wagons"),
                  QStringLiteral("Review insurance contracts with the shipping companies in March")};
  result.terminal = {QStringLiteral("cargo build release for harbour scheduler"),
                     QStringLiteral("compiling berth planner version three"),
                     QStringLiteral("finished all tests passed in four seconds")};
  QImage &image = result.image;
  image = QImage(1920, 1080, QImage::Format_RGB32);
  const QColor ground = dark ? QColor(0x1E, 0x1F, 0x24) : QColor(0xFB, 0xFB, 0xFA);
  const QColor panel = dark ? QColor(0x2A, 0x2C, 0x33) : QColor(0xEC, 0xED, 0xF0);
  const QColor ink = dark ? QColor(0xE8, 0xE8, 0xE8) : QColor(0x1C, 0x1C, 0x1E);
  const QColor quiet = dark ? QColor(0xA8, 0xA8, 0xB0) : QColor(0x55, 0x55, 0x5E);
  image.fill(ground);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Title bar with its three buttons, sidebar, and a toolbar of icons.
  painter.fillRect(QRect(0, 0, 1920, 40), panel);
  painter.fillRect(QRect(0, 40, 260, 1040), panel);
  const QColor buttons[] = {QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E), QColor(0x28, 0xC8, 0x40)};
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 3; ++i) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(buttons[i]);
    painter.drawEllipse(QPointF(22 + 20 * i, 20), 6, 6);
  }
  for (int i = 0; i < 5; ++i) {
    painter.setBrush(quiet);
    painter.drawRoundedRect(QRectF(1660 + 48 * i, 12, 18, 16), 3, 3);
  }
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(quiet);
  for (int i = 0; i < result.sidebar.size(); ++i) painter.drawText(QPoint(44, 96 + 34 * i), result.sidebar.at(i));
  painter.setBrush(quiet);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < result.sidebar.size(); ++i) painter.drawRoundedRect(QRectF(20, 85 + 34 * i, 14, 14), 3, 3);
  int y = 130;
  for (int i = 0; i < result.lines.size(); ++i) {
    const bool heading = i == 0 || i == 5;
    font.setPixelSize(heading ? 24 : 15);
    font.setWeight(heading ? QFont::Bold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(ink);
    if (heading && i > 0) y += 22;
    painter.drawText(QPoint(340, y), result.lines.at(i));
    y += heading ? 48 : 28;
  }
  // A terminal pane: light print on a dark ground in a monospaced font.
  const QRect pane(340, y + 30, 900, 40 + 24 * int(result.terminal.size()));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x15, 0x17, 0x1C));
  painter.drawRoundedRect(pane, 8, 8);
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(13);
  painter.setFont(mono);
  painter.setPen(QColor(0xD8, 0xDE, 0xE4));
  for (int i = 0; i < result.terminal.size(); ++i) painter.drawText(QPoint(pane.left() + 20, pane.top() + 32 + 24 * i), result.terminal.at(i));
  return result;
}

}  // namespace InterfaceCaptures
