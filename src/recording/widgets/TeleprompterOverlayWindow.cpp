#include "TeleprompterOverlayWindow.h"

#include "desktop/ActiveDisplayResolver.h"
#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "recording/teleprompter/TeleprompterPreferenceKeys.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"

#include <QEasingCurve>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

const QString &kTeleprompterLineCountKey = TeleprompterPreferenceKeys::kLineCount;

double teleprompterMix(double from, double to, double t) { return from + (to - from) * t; }

}  // namespace

QPainterPath teleprompterNotchPath(const QRectF &rect, double topCornerRadius, double bottomCornerRadius) {
  const double t = std::min({rect.width() / 4, topCornerRadius, rect.height() / 2});
  const double b = std::min({rect.width() / 4, bottomCornerRadius, rect.height() - t});
  const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
  QPainterPath path;
  path.moveTo(minX, minY);
  path.quadTo(minX + t, minY, minX + t, minY + t);
  path.lineTo(minX + t, maxY - b);
  path.quadTo(minX + t, maxY, minX + t + b, maxY);
  path.lineTo(maxX - t - b, maxY);
  path.quadTo(maxX - t, maxY, maxX - t, maxY - b);
  path.lineTo(maxX - t, minY + t);
  path.quadTo(maxX - t, minY, maxX, minY);
  path.closeSubpath();
  return path;
}

TeleprompterOverlayWindow::TeleprompterOverlayWindow(const UserDefaults &defaults)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint),
      m_defaults(defaults), m_expansion(new QVariantAnimation(this)), m_scroll(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setWindowTitle(tr("Teleprompter"));
  // Springs: the island opens with a slight overshoot, the lines glide.
  m_expansion->setDuration(420);
  m_expansion->setEasingCurve(QEasingCurve(QEasingCurve::OutBack));
  m_expansion->setStartValue(0.0);
  m_expansion->setEndValue(0.0);
  m_scroll->setDuration(500);
  m_scroll->setEasingCurve(QEasingCurve::OutCubic);
  m_scroll->setStartValue(0.0);
  m_scroll->setEndValue(0.0);
  connect(m_expansion, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(m_scroll, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void TeleprompterOverlayWindow::show(const QString &script, std::optional<quint32> displayID) {
  QScreen *screen = ActiveDisplayResolver::screen(displayID);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  ++m_hideGeneration;
  m_model.notch = notchOf ? notchOf(screen) : std::nullopt;
  m_model.visibleLineCount =
      TeleprompterOverlayModel::lineCountFromSetting(m_defaults.integerValue(kTeleprompterLineCountKey));
  m_model.expandedWidth = TeleprompterOverlayModel::kExpandedWidth;
  m_model.layout = TeleprompterScriptLayout(script, m_model.expandedWidth - TeleprompterOverlayModel::kTextInset,
                                            TeleprompterOverlayModel::font());
  m_model.spokenWordCount = 0;
  m_model.isExpanded = false;
  m_expansion->stop();
  m_expansion->setStartValue(0.0);
  m_expansion->setEndValue(0.0);
  m_scroll->stop();
  m_scroll->setStartValue(0.0);
  m_scroll->setEndValue(0.0);
  if (m_model.layout.lines().isEmpty()) return;

  AppWindowSharing::markOwnWindow(this);
  m_composited = RecordingAreaSelectionWindow::compositorRuns();
  m_cut = QRegion();
  clearMask();
  const int width = int(m_model.expandedWidth) + 2 * kShadowMargin;
  const int height = int(std::ceil(m_model.expandedHeight())) + kShadowMargin;
  const QRect frame = screen->geometry();
  setGeometry(frame.center().x() + 1 - width / 2, frame.top(), width, height);
  QWidget::show();
  raise();
  update();
  const quint64 generation = m_hideGeneration;
  QTimer::singleShot(0, this, [this, generation] {
    if (generation != m_hideGeneration) return;
    m_model.isExpanded = true;
    m_expansion->stop();
    m_expansion->setStartValue(0.0);
    m_expansion->setEndValue(1.0);
    m_expansion->start();
  });
}

void TeleprompterOverlayWindow::updateProgress(int spokenWordCount) {
  if (spokenWordCount <= m_model.spokenWordCount) return;
  const int before = m_model.topLineIndex();
  m_model.spokenWordCount = spokenWordCount;
  const int after = m_model.topLineIndex();
  if (after != before) {
    const double now = m_scroll->currentValue().toDouble();
    m_scroll->stop();
    m_scroll->setStartValue(now);
    m_scroll->setEndValue(double(after));
    m_scroll->start();
  }
  update();
}

void TeleprompterOverlayWindow::hideIsland() {
  const quint64 generation = ++m_hideGeneration;
  if (!isVisible()) return;
  m_model.isExpanded = false;
  const double now = m_expansion->currentValue().toDouble();
  m_expansion->stop();
  m_expansion->setStartValue(now);
  m_expansion->setEndValue(0.0);
  m_expansion->start();
  // The window goes once the island has closed, unless a show came meanwhile.
  QTimer::singleShot(m_expansion->duration(), this, [this, generation] {
    if (generation == m_hideGeneration) QWidget::hide();
  });
}

void TeleprompterOverlayWindow::settle() {
  for (QVariantAnimation *animation : {m_expansion, m_scroll}) {
    if (animation->state() == QAbstractAnimation::Running) animation->setCurrentTime(animation->duration());
  }
  QCoreApplication::processEvents();
  if (m_model.isExpanded && m_expansion->endValue().toDouble() < 1.0) {
    m_expansion->setStartValue(1.0);
    m_expansion->setEndValue(1.0);
    m_expansion->start();
    m_expansion->setCurrentTime(m_expansion->duration());
  }
  update();
}

void TeleprompterOverlayWindow::paintEvent(QPaintEvent *) {
  const double t = m_expansion->currentValue().toDouble();
  const bool notch = m_model.notch.has_value();
  TeleprompterOverlayModel collapsed = m_model;
  collapsed.isExpanded = false;
  TeleprompterOverlayModel expanded = m_model;
  expanded.isExpanded = true;
  const QSizeF from = collapsed.islandSize();
  const QSizeF to = expanded.islandSize();
  const QSizeF size(std::max(0.0, teleprompterMix(from.width(), to.width(), t)),
                    std::max(0.0, teleprompterMix(from.height(), to.height(), t)));
  const double top = notch ? teleprompterMix(2, 12, t) : 0;
  const double bottom = notch ? teleprompterMix(9, 14, t) : teleprompterMix(6, 16, t);
  const QRectF island((width() - size.width()) / 2, 0, size.width(), size.height());
  const QPainterPath shape = teleprompterNotchPath(island, std::max(0.0, top), std::max(0.0, bottom));

  // Without a compositor the window's clear parts would show black: the
  // window is cut to the island itself, shadowless.
  const bool composited = m_composited;
  if (!composited) {
    const QRegion cut(shape.toFillPolygon().toPolygon());
    if (cut != m_cut) {
      m_cut = cut;
      setMask(cut);
    }
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A soft shadow under the opened island: stacked translucent copies.
  const double shadow = composited ? std::clamp(t, 0.0, 1.0) * 0.45 : 0.0;
  if (shadow > 0) {
    for (int step = 6; step >= 1; --step) {
      const double grow = step * 3.0;
      QPainterPath blur = teleprompterNotchPath(island.adjusted(-grow / 2, 8 - grow / 2, grow / 2, 8 + grow / 2),
                                                top, bottom + grow / 2);
      painter.fillPath(blur, QColor::fromRgbF(0, 0, 0, float(shadow / 8)));
    }
  }
  painter.fillPath(shape, Qt::black);
  const double opacity = std::clamp(t, 0.0, 1.0);
  if (opacity <= 0) return;
  painter.save();
  painter.setClipPath(shape);
  paintText(painter, island, opacity);
  painter.restore();
}

void TeleprompterOverlayWindow::paintText(QPainter &painter, const QRectF &island, double opacity) {
  const double lineHeight = TeleprompterOverlayModel::kLineHeight;
  const double textWidth = m_model.expandedWidth - TeleprompterOverlayModel::kTextInset;
  const double textHeight = m_model.visibleLineCount * lineHeight;
  const bool notch = m_model.notch.has_value();
  // Centred in the pill; at the bottom under a notch, above its padding.
  const double x = island.center().x() - textWidth / 2;
  const double y = notch ? island.bottom() - 16 - textHeight : island.center().y() - textHeight / 2;

  const qreal ratio = devicePixelRatioF();
  QImage layer(QSize(int(std::ceil(textWidth * ratio)), int(std::ceil(textHeight * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter text(&layer);
    text.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = TeleprompterOverlayModel::font();
    text.setFont(font);
    const QFontMetricsF metrics(font);
    const double scroll = m_scroll->currentValue().toDouble();
    const double baselineOffset = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    const auto &lines = m_model.layout.lines();
    for (qsizetype line = 0; line < lines.size(); ++line) {
      const double lineTop = (double(line) - scroll) * lineHeight;
      if (lineTop + lineHeight < 0 || lineTop > textHeight) continue;
      double penX = 0;
      for (const TeleprompterScriptLayout::Word &word : lines[line]) {
        text.setPen(m_model.wordColor(word.index));
        text.drawText(QPointF(penX, lineTop + baselineOffset), word.text);
        penX += metrics.horizontalAdvance(word.text + QLatin1Char(' '));
      }
    }
    // The top line fades in from the edge and the bottom one is dimmed.
    QLinearGradient fade(0, 0, 0, textHeight);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(0.1, QColor(0, 0, 0, 255));
    fade.setColorAt(0.92, QColor(0, 0, 0, 255));
    fade.setColorAt(1.0, QColor(0, 0, 0, 64));
    text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    text.fillRect(QRectF(0, 0, textWidth, textHeight), fade);
  }
  painter.setOpacity(opacity);
  painter.drawImage(QPointF(x, y), layer);
  painter.setOpacity(1);
}
