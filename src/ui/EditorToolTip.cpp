#include "EditorToolTip.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/EditorKeyCap.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPainter>

EditorToolTip::EditorToolTip(QString title, std::optional<QString> key, QWidget *parent) : QWidget(parent) {
  AppearanceScope::repaintOnChange(this);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(8);
  row->addWidget(new KitLabel(std::move(title), Font::system(12, QFont::Medium), Palette::label(), this), 0,
                 Qt::AlignVCenter);
  if (key) row->addWidget(new EditorKeyCap(*key, this), 0, Qt::AlignVCenter);
  setFixedHeight(26);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void EditorToolTip::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), 8);
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, this);
  GlassSurface::paintOutline(painter, shape, this);
}

QSize EditorToolTip::sizeHint() const { return QSize(QWidget::sizeHint().width(), 26); }
