#include "PoboTile.h"

#include "artwork/MascotArt.h"
#include "settings/SettingsStyle.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"

#include <QPainter>

PoboTile::PoboTile(const QString &pose, QSizeF size, qreal radius, qreal imageWidth, const QString &label,
                   QWidget *parent)
    : QWidget(parent), m_pose(pose), m_size(size), m_radius(radius), m_imageWidth(imageWidth) {
  setFixedSize(size.toSize());
  if (!label.isEmpty()) setAccessibleName(label);
  AppearanceScope::repaintOnChange(this);
}

bool PoboTile::hasPicture() const { return !MascotArt::picture(m_pose).isNull(); }

QImage PoboTile::picture(const QString &pose, qreal width, qreal devicePixelRatio) {
  const QImage asset = MascotArt::picture(pose);
  if (asset.isNull() || width <= 0) return {};
  QImage scaled = asset.scaledToWidth(qMax(1, qRound(width * devicePixelRatio)), Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(devicePixelRatio);
  return scaled;
}

void PoboTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.fillPath(Drawing::continuousRoundedRect(QRectF(QPointF(0, 0), m_size), m_radius),
                   SettingsStyle::poboTile().resolve(this));
  const qreal ratio = devicePixelRatioF();
  if (m_picture.isNull() || m_pictureRatio != ratio) {
    m_picture = picture(m_pose, m_imageWidth, ratio);
    m_pictureRatio = ratio;
  }
  if (m_picture.isNull()) return;
  const QSizeF picture = m_picture.deviceIndependentSize();
  painter.drawImage(QPointF((m_size.width() - picture.width()) / 2, (m_size.height() - picture.height()) / 2),
                    m_picture);
}
