#include "StudioInspectorBackButton.h"

#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QKeySequence>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kBackSymbolSize = 10;
constexpr qreal kBackSpacing = 3;
}  // namespace

StudioInspectorBackButton::StudioInspectorBackButton(QString backTitle, QWidget *parent)
    : KitButton(parent), m_backTitle(std::move(backTitle)) {
  setObjectName(QStringLiteral("StudioInspectorBack"));
  setToolTip(tr("Back to %1").arg(m_backTitle));
  setAccessibleName(toolTip());
  setCursor(Qt::PointingHandCursor);
  setEscapeEnabled(true);
}

void StudioInspectorBackButton::setEscapeEnabled(bool enabled) {
  setShortcut(enabled ? QKeySequence(Qt::Key_Escape) : QKeySequence());
}

QSize StudioInspectorBackButton::sizeHint() const {
  const qreal width = SymbolImage::rowWidth(QStringLiteral("chevron.left"), kBackSymbolSize, m_backTitle,
                                            Font::inspectorValue(), kBackSpacing);
  return {int(std::ceil(width)) + 2, 24};
}

void StudioInspectorBackButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor color = Palette::secondaryLabel().resolve(this);
  if (isDown()) color.setAlphaF(color.alphaF() * 0.6f);
  const qreal width = SymbolImage::rowWidth(QStringLiteral("chevron.left"), kBackSymbolSize, m_backTitle,
                                            Font::inspectorValue(), kBackSpacing);
  SymbolImage::paintRow(painter, QRectF(0, 0, width, height()), QStringLiteral("chevron.left"), kBackSymbolSize,
                        QFont::DemiBold, m_backTitle, Font::inspectorValue(), color, kBackSpacing);
}
