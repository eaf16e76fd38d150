#pragma once

#include "ui/DynamicColor.h"

#include <QLabel>

class LibraryNumericText;

// A plain-text label in one of the palette's colours, resolved against the
// appearance the label draws in each time it paints, so that it follows a
// switch between light and dark.
class LibraryLabel final : public QLabel {
  Q_OBJECT
public:
  LibraryLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent = nullptr);
  void setColor(const DynamicColor &color);
  // Shows `text`, rolling the characters that change (see LibraryNumericText)
  // from `from` when `animated`; the label is a plain label again once they rest.
  void rollText(const QString &from, const QString &text, bool animated);
  [[nodiscard]] bool isRolling() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  DynamicColor m_color;
  LibraryNumericText *m_roll = nullptr;
};
