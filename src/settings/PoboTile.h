#pragma once

#include <QImage>
#include <QWidget>

// A tile of the welcome window with a picture of the mascot (its own pose
// pictures, as the mascot draws them everywhere) centred on it.
// The picture keeps its proportions at `imageWidth` points wide. With a label
// it is announced by that label; without one it is silent to accessibility.
class PoboTile final : public QWidget {
  Q_OBJECT
public:
  PoboTile(const QString &pose, QSizeF size, qreal radius, qreal imageWidth, const QString &label = {},
           QWidget *parent = nullptr);

  [[nodiscard]] QString pose() const { return m_pose; }
  // Whether the pose has a picture; a tile without one would stand empty.
  [[nodiscard]] bool hasPicture() const;
  // The pose's picture `width` points wide with its proportions, smoothly
  // resampled for `devicePixelRatio`; null for an unknown pose.
  [[nodiscard]] static QImage picture(const QString &pose, qreal width, qreal devicePixelRatio);
  [[nodiscard]] QSize sizeHint() const override { return m_size.toSize(); }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_pose;
  QSizeF m_size;
  qreal m_radius;
  qreal m_imageWidth;
  QImage m_picture;
  qreal m_pictureRatio = 0;
};
