#pragma once

#include <QWidget>

class MoviePlayer;

// A movie playing inside Quick Look, with its controls along the bottom while
// the pointer is over it or it is paused: play and pause, the time line
// (click or drag to move), and the time. It starts playing at once and stops
// when it goes. A movie that cannot be played says so in its place.
class QuickLookVideoView final : public QWidget {
  Q_OBJECT
public:
  explicit QuickLookVideoView(const QString &path, QWidget *parent = nullptr);
  ~QuickLookVideoView() override;

  [[nodiscard]] MoviePlayer *player() const { return m_player; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  [[nodiscard]] QRectF pictureRect() const;
  [[nodiscard]] QRectF barRect() const;
  [[nodiscard]] QRectF playButtonRect() const;
  [[nodiscard]] QRectF trackRect() const;
  void seekTo(double x);

  MoviePlayer *m_player;
  bool m_isHovered = false;
  bool m_isScrubbing = false;
};
