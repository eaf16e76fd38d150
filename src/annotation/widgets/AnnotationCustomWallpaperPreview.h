#pragma once

#include "platform/BoundedImageCache.h"

#include <QImage>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

class AnnotationWallpaperPreviewCache;

// A wallpaper decoded at a reduced size in the background and shown filling
// the widget (aspect kept, edges cut). While it loads the window's base colour
// shows; a file that cannot be decoded shows a warning sign on black. The
// widget holds a lease on the preview cache only while it is shown.
class AnnotationCustomWallpaperPreview final : public QWidget {
  Q_OBJECT
public:
  explicit AnnotationCustomWallpaperPreview(AnnotationWallpaperPreviewCache &previews, QWidget *parent = nullptr);

  void setWallpaper(const QUrl &file, double maxPixelSize);
  [[nodiscard]] const QImage &image() const { return m_image; }
  [[nodiscard]] bool isLoading() const { return m_isLoading; }
  [[nodiscard]] bool didFail() const { return m_didFail; }

  // Paints a preview's state into `rect`, as the widget and the canvas's stage fill show it.
  static void paintPreview(QPainter &painter, const QRectF &rect, const QImage &image, bool didFail,
                           const QPalette &palette);

Q_SIGNALS:
  void imageChanged();

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void loadImage();

  AnnotationWallpaperPreviewCache &m_previews;
  QUrl m_file;
  double m_maxPixelSize = 0;
  QString m_identity;
  QImage m_image;
  bool m_isLoading = true;
  bool m_didFail = false;
  std::optional<BoundedImageCache::Lease> m_cacheLease;
  QUuid m_loadGeneration = QUuid::createUuid();
};
