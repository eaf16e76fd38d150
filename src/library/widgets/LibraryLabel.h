#pragma once

#include "ui/DynamicColor.h"

#include <QLabel>

// A plain-text label in one of the palette's colours, resolved against the
// appearance the label draws in each time it paints, so that it follows a
// switch between light and dark.
class LibraryLabel final : public QLabel {
public:
  LibraryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent = nullptr);
  void setColor(const DynamicColor &color);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  DynamicColor m_color;
};
