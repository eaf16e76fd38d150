#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

// The application's style, with scroll bars drawn a band of rows at a time
// into a small picture and copied into place. Drawn whole, a tall bar's
// groove is a fill of as many spans as rows, which the raster engine hands to
// Qt's pool and waits for; while thumbnails or pictures keep the pool busy,
// every frame of a scroll waits with it. (Clipped to bands, the bar would
// not do: the style sets a clip of its own.)
class BandedScrollBarStyle final : public QProxyStyle {
  Q_OBJECT
public:
  // Draws `area`'s scroll bars so, with a style that lives as long as the area.
  static void applyTo(QAbstractScrollArea &area);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                          const QWidget *widget = nullptr) const override;

private:
  BandedScrollBarStyle();
};
