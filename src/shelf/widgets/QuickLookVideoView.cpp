#include "QuickLookVideoView.h"

#include "shelf/MoviePlayer.h"
#include "shelf/QuickLookContent.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/SymbolImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal kVideoBarHeight = 30;
}  // namespace

QuickLookVideoView::QuickLookVideoView(const QString &path, QWidget *parent)
    : QWidget(parent), m_player(new MoviePlayer(this)) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  connect(m_player, &MoviePlayer::frameChanged, this, qOverload<>(&QWidget::update));
  connect(m_player, &MoviePlayer::playingChanged, this, qOverload<>(&QWidget::update));
  connect(m_player, &MoviePlayer::failed, this, qOverload<>(&QWidget::update));
  m_player->open(path, true);
}

QuickLookVideoView::~QuickLookVideoView() = default;

QRectF QuickLookVideoView::pictureRect() const {
  const QImage frame = m_player->frame();
  const QRectF room(rect());
  if (frame.isNull()) return room;
  const QSizeF fitted = QSizeF(frame.size()).scaled(room.size(), Qt::KeepAspectRatio);
  return QRectF(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QRectF QuickLookVideoView::barRect() const {
  const QRectF picture = pictureRect();
  return QRectF(picture.left(), picture.bottom() - kVideoBarHeight, picture.width(), kVideoBarHeight);
}

QRectF QuickLookVideoView::playButtonRect() const {
  const QRectF bar = barRect();
  return QRectF(bar.left() + 4, bar.top(), kVideoBarHeight, kVideoBarHeight);
}

QRectF QuickLookVideoView::trackRect() const {
  const QRectF bar = barRect();
  const qreal left = playButtonRect().right() + 4;
  return QRectF(left, bar.center().y() - 2, std::max<qreal>(0, bar.right() - 84 - left), 4);
}

void QuickLookVideoView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF picture = pictureRect();
  const QPainterPath shape = Drawing::continuousRoundedRect(picture, 6);
  Drawing::shadow(painter, shape, QColor(0, 0, 0, 64), 10, QPointF(0, 6));
  painter.setClipPath(shape);
  painter.fillPath(shape, Qt::black);
  const QImage frame = m_player->frame();
  if (!frame.isNull()) painter.drawImage(picture, frame);
  if (frame.isNull() && !m_player->error().isEmpty()) {
    // Nothing to play: no controls, only why.
    const QColor faint(255, 255, 255, 150);
    SymbolImage::paint(painter, QStringLiteral("video"), picture.center() - QPointF(0, 14), 22, faint);
    painter.setFont(Font::dsBody());
    painter.setPen(faint);
    painter.drawText(QRectF(picture.left() + 12, picture.center().y() + 6, picture.width() - 24, 40),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, tr("I can't read this recording."));
    return;
  }
  if (!m_isHovered && m_player->isPlaying()) return;
  // The controls.
  const QRectF bar = barRect();
  painter.fillRect(bar, QColor(0, 0, 0, 115));
  SymbolImage::paint(painter, m_player->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                     playButtonRect().center(), 11, Qt::white, QFont::Bold);
  const QRectF track = trackRect();
  painter.fillPath(Drawing::capsule(track), QColor(255, 255, 255, 80));
  const double total = double(m_player->duration().count());
  const double done = total > 0 ? std::clamp(double(m_player->position().count()) / total, 0.0, 1.0) : 0.0;
  painter.fillPath(Drawing::capsule(QRectF(track.left(), track.top(), track.width() * done, track.height())), Qt::white);
  painter.setFont(Font::system(10, QFont::Medium));
  painter.setPen(Qt::white);
  const QString time = QuickLookLayout::durationText(double(m_player->position().count()) / 1e6) + QStringLiteral(" / ") +
                       QuickLookLayout::durationText(total / 1e6);
  painter.drawText(QRectF(track.right() + 6, bar.top(), bar.right() - track.right() - 10, bar.height()),
                   Qt::AlignVCenter | Qt::AlignRight, time);
}

void QuickLookVideoView::hideEvent(QHideEvent *event) {
  // A closed preview falls silent at once, before its panel is released.
  m_player->pause();
  QWidget::hideEvent(event);
}

void QuickLookVideoView::enterEvent(QEnterEvent *event) {
  m_isHovered = true;
  update();
  QWidget::enterEvent(event);
}

void QuickLookVideoView::leaveEvent(QEvent *event) {
  m_isHovered = false;
  update();
  QWidget::leaveEvent(event);
}

void QuickLookVideoView::seekTo(double x) {
  const QRectF track = trackRect();
  if (track.width() <= 0) return;
  const double fraction = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
  m_player->seek(MovieMicros(qint64(fraction * double(m_player->duration().count()))));
}

void QuickLookVideoView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPointF at = event->position();
  if (playButtonRect().contains(at)) {
    m_player->togglePlay();
  } else if (trackRect().adjusted(0, -10, 0, 10).contains(at)) {
    m_isScrubbing = true;
    seekTo(at.x());
  } else if (pictureRect().contains(at)) {
    m_player->togglePlay();
  } else {
    return QWidget::mousePressEvent(event);
  }
  update();
}

void QuickLookVideoView::mouseMoveEvent(QMouseEvent *event) {
  if (m_isScrubbing) {
    seekTo(event->position().x());
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void QuickLookVideoView::mouseReleaseEvent(QMouseEvent *event) {
  m_isScrubbing = false;
  QWidget::mouseReleaseEvent(event);
}
