#include "LibraryNumericText.h"

#include "ui/Motion.h"
#include "ui/SpringAnimator.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

LibraryNumericText::LibraryNumericText(QString text, QObject *parent)
    : QObject(parent), m_from(text), m_text(std::move(text)), m_progress(new SpringAnimator(1.0, this)) {
  connect(m_progress, &SpringAnimator::valueChanged, this, &LibraryNumericText::changed);
}

bool LibraryNumericText::isRolling() const { return m_progress->isRunning(); }

void LibraryNumericText::setText(const QString &text, bool animated) {
  if (text == m_text) return;
  // A roll cut short starts again from what was last settled on screen.
  m_from = m_progress->isRunning() && m_progress->value() < 0.5 ? m_from : m_text;
  m_text = text;
  m_progress->jumpTo(0.0);
  if (animated)
    m_progress->animateTo(1.0, Animation::morph());
  else
    m_progress->jumpTo(1.0);
  Q_EMIT changed();
}

std::vector<bool> LibraryNumericText::rollingCharacters(const QString &from, const QString &to) {
  std::vector<bool> rolling(size_t(to.size()), true);
  if (from.size() != to.size()) return rolling;
  for (qsizetype i = 0; i < to.size(); ++i) rolling[size_t(i)] = from[i] != to[i];
  return rolling;
}

const LibraryNumericText::Advances &LibraryNumericText::measured(Advances &kept, const QString &text, const QFont &font) {
  if (kept.text == text && kept.font == font && kept.starts.size() == size_t(text.size())) return kept;
  const QFontMetricsF metrics(font);
  kept.text = text;
  kept.font = font;
  kept.starts.clear();
  for (qsizetype i = 0; i < text.size(); ++i) kept.starts.push_back(metrics.horizontalAdvance(text.left(i)));
  kept.width = metrics.horizontalAdvance(text);
  return kept;
}

void LibraryNumericText::paint(QPainter &painter, const QRectF &box, Qt::Alignment alignment) const {
  const QFontMetricsF metrics(painter.font());
  const auto left = [&](qreal width) {
    if (alignment & Qt::AlignRight) return box.right() - width;
    if (alignment & Qt::AlignHCenter) return box.center().x() - width / 2;
    return box.left();
  };
  const qreal baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
  const double progress = std::clamp(m_progress->value(), 0.0, 1.0);
  if (progress >= 1.0 || m_from == m_text) {
    painter.drawText(QPointF(left(measured(m_textAdvances, m_text, painter.font()).width), baseline), m_text);
    return;
  }
  painter.save();
  painter.setClipRect(box, Qt::IntersectClip);
  const qreal travel = metrics.height() * 0.8;
  const qreal opacity = painter.opacity();
  // Draws `text` with its rolling characters moved by `shift` at `strength`, the rest still.
  const auto draw = [&](const QString &text, Advances &advances, const std::vector<bool> &rolling, qreal shift,
                        qreal strength, bool drawStill) {
    const Advances &measures = measured(advances, text, painter.font());
    const qreal x0 = left(measures.width);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qreal x = x0 + measures.starts[size_t(i)];
      if (rolling[size_t(i)]) {
        painter.setOpacity(opacity * strength);
        painter.drawText(QPointF(x, baseline + shift), QString(text[i]));
      } else if (drawStill) {
        painter.setOpacity(opacity);
        painter.drawText(QPointF(x, baseline), QString(text[i]));
      }
    }
  };
  draw(m_from, m_fromAdvances, rollingCharacters(m_text, m_from), -travel * progress, 1.0 - progress, false);
  draw(m_text, m_textAdvances, rollingCharacters(m_from, m_text), travel * (1.0 - progress), progress, true);
  painter.restore();
}
