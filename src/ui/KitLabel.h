#pragma once

#include "ui/DynamicColor.h"

#include <QWidget>

#include <array>

// A text drawn by the kit: always plain text (never rich text, so outside
// text such as file names shows as written), in a font and a colour that
// resolves with the appearance. One line, cut at the end or middle, or
// wrapped onto as many lines as the width needs.
class KitLabel : public QWidget {
  Q_OBJECT
public:
  KitLabel(QString text, QFont font, DynamicColor color, QWidget *parent = nullptr);

  [[nodiscard]] QString text() const { return m_text; }
  void setText(const QString &text);
  void setColor(const DynamicColor &color);
  void setFont(const QFont &font);
  void setWraps(bool wraps);
  void setElideMode(Qt::TextElideMode mode);
  void setAlignment(Qt::Alignment alignment);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return m_wraps; }
  [[nodiscard]] int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_text;
  QFont m_font;
  DynamicColor m_color;
  bool m_wraps = false;
  Qt::TextElideMode m_elide = Qt::ElideRight;
  Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
  // Layouts ask for the measures many times a pass: kept until the text, font or wrapping change.
  void forgetMeasures();
  // Nested layouts ask at their minimum widths as well as at the one given: a few widths are kept.
  struct HeightOfWidth {
    bool known = false;
    int width = 0;
    int height = 0;
  };
  mutable QSize m_sizeHint;
  mutable std::array<HeightOfWidth, 4> m_heights;
  mutable std::size_t m_nextHeight = 0;
};
