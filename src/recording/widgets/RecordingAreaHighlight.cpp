#include "RecordingAreaHighlight.h"

#include "platform/Appearance.h"

#include <QPainter>

RecordingAreaHighlight::RecordingAreaHighlight(QRect area, bool veiled, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus),
      m_area(area), m_veiled(veiled) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setWindowTitle(tr("Recorded Area"));
  if (!m_veiled) {
    // Only the frame is part of the window; the recorded area and the rest
    // of the screen show through untouched.
    const QRect outer = m_area.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth);
    setMask(QRegion(outer).subtracted(QRegion(m_area)));
  }
}

void RecordingAreaHighlight::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (!m_veiled) {
    painter.fillRect(rect(), QColor(255, 69, 58));
    return;
  }
  const QColor veil = Appearance::shared().isDark() ? QColor::fromRgbF(1, 1, 1, 0.16f) : QColor::fromRgbF(0, 0, 0, 0.28f);
  painter.fillRect(rect(), veil);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.fillRect(m_area, Qt::transparent);
}
