#include "LibraryMark.h"

#include "ui/AppearanceScope.h"
#include "ui/EditorMark.h"
#include "ui/Palette.h"

#include <QPainter>

#include <cmath>

LibraryMark::LibraryMark(qreal size, std::optional<DynamicColor> foreground, QWidget *parent)
    : QWidget(parent), m_size(size), m_foreground(std::move(foreground)) {
  AppearanceScope::repaintOnChange(this);
  setFixedSize(sizeHint());
  setAccessibleName(QString());
}

QSize LibraryMark::sizeHint() const { return QSize(int(std::ceil(m_size)), int(std::ceil(m_size))); }

void LibraryMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // The same drawing as the editor's mark.
  EditorMark::paint(painter, QRectF(0, 0, m_size, m_size), m_foreground.value_or(Palette::label()).resolve(this),
                    Palette::dot().resolve(this));
}
