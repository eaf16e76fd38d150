#include "StudioPlayerView.h"

#include "media/EditedMoviePlayer.h"

#include <QPainter>

StudioPlayerView::StudioPlayerView(EditedMoviePlayer &player, QWidget *parent) : QWidget(parent), m_player(player) {
  setMinimumSize(320, 200);
  connect(&m_player, &EditedMoviePlayer::frameChanged, this, qOverload<>(&QWidget::update));
}

void StudioPlayerView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const QImage &picture = m_player.frame().screen;
  if (picture.isNull()) return;
  QSizeF size = picture.size();
  size.scale(QSizeF(rect().size()) - QSizeF(32, 32), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture);
}
