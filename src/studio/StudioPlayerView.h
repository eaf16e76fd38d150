#pragma once

#include <QWidget>

class EditedMoviePlayer;

// The picture the Studio's player shows, fitted into the view.
class StudioPlayerView final : public QWidget {
  Q_OBJECT
public:
  explicit StudioPlayerView(EditedMoviePlayer &player, QWidget *parent = nullptr);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  EditedMoviePlayer &m_player;
};
