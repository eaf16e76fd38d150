#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QWidget>

class AnnotationCustomWallpaperPreview;
class AnnotationWallpaperPreviewCache;
class QLinearGradient;

// The drawing of one background fill, filling the widget: the colour, the
// gradient, the wallpaper's picture, or a faint ground with a crossed-out
// circle for no fill. No border, rounding or selection mark of its own.
class BackgroundSwatch final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kWallpaperMaxPixelSize = 320;

  BackgroundSwatch(AnnotationWallpaperPreviewCache &previews, AnnotationBackgroundStyle style, QWidget *parent = nullptr);

  void setStyle(const AnnotationBackgroundStyle &style);
  [[nodiscard]] const AnnotationBackgroundStyle &style() const { return m_style; }

  // Paints a fill other than a wallpaper into `rect` (a wallpaper paints nothing).
  static void paint(QPainter &painter, const QRectF &rect, const AnnotationBackgroundStyle &style,
                    const QWidget *appearance);
  [[nodiscard]] static QLinearGradient linearGradient(const AnnotationBackgroundGradient &gradient, const QRectF &rect);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  AnnotationWallpaperPreviewCache &m_previews;
  AnnotationBackgroundStyle m_style;
  AnnotationCustomWallpaperPreview *m_wallpaper = nullptr;
};
