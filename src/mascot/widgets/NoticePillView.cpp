#include "NoticePillView.h"

#include "mascot/NoticePillModel.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboColors.h"
#include "mascot/widgets/PoboSurface.h"
#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kPillMargin = 24;
constexpr double kPillHeight = 56;
constexpr double kPillLeading = 8;
constexpr double kPillTrailing = 16;
constexpr double kPillDiskWidth = 48;
constexpr double kPillDiskHeight = 44;
constexpr double kPillSpacing = 10;
constexpr double kPillTextWidth = 380;
constexpr double kPillMinimumWidth = 330;

const QFont &pillTitleFont() {
  static const QFont font = Font::system(14, QFont::Bold);
  return font;
}

const QFont &pillDetailFont() {
  static const QFont font = Font::system(12);
  return font;
}

bool hasDetailLine(const NoticePillModel &model) { return model.detail() && !model.detail()->isEmpty(); }

}  // namespace

NoticePillView::NoticePillView(NoticePillModel &model, PoboSprites &sprites, QWidget *parent)
    : QWidget(parent), m_model(model), m_sprites(sprites) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&m_model, &NoticePillModel::changed, this, [this] {
    setAccessibleName(hasDetailLine(m_model) ? m_model.title() + QStringLiteral(", ") + *m_model.detail() : m_model.title());
    update();
  });
  AppearanceScope::repaintOnChange(this);
}

QSize NoticePillView::fittingSize() const {
  const PoboTextBlock title = PoboTextBlock::singleLine(m_model.title(), pillTitleFont(), kPillTextWidth);
  double textWidth = title.width;
  if (hasDetailLine(m_model))
    textWidth = std::max(textWidth, PoboTextBlock::singleLine(*m_model.detail(), pillDetailFont(), kPillTextWidth).width);
  const double capsule =
      std::max(kPillMinimumWidth, kPillLeading + kPillDiskWidth + kPillSpacing + std::ceil(textWidth) + kPillTrailing);
  return QSize(int(std::ceil(std::max(378.0, capsule + 2 * kPillMargin))), int(kPillHeight + 2 * kPillMargin));
}

QRectF NoticePillView::capsuleRect(QSize size) {
  return QRectF(kPillMargin, kPillMargin, size.width() - 2 * kPillMargin, kPillHeight);
}

void NoticePillView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool dark = AppearanceScope::isDark(this);
  const QRectF capsule = capsuleRect(size());
  QPainterPath shape;
  shape.addRoundedRect(capsule, kPillHeight / 2, kPillHeight / 2);
  PoboSurface::paintBelow(painter, shape, 14, this);

  const QRectF disk(capsule.left() + kPillLeading, capsule.center().y() - kPillDiskHeight / 2, kPillDiskWidth, kPillDiskHeight);
  QPainterPath diskPath;
  diskPath.addRoundedRect(disk, 22, 22);
  painter.fillPath(diskPath, PoboColors::pillDisk().resolve(dark));
  const QImage picture = m_sprites.image(m_model.look().pose, m_model.look().dot, false);
  if (!picture.isNull()) {
    const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(46, 40), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(disk.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture);
  }

  const double textLeft = disk.right() + kPillSpacing;
  const double textWidth = std::min(kPillTextWidth, capsule.right() - kPillTrailing - textLeft);
  const PoboTextBlock title = PoboTextBlock::singleLine(m_model.title(), pillTitleFont(), textWidth);
  PoboTextBlock detail;
  if (hasDetailLine(m_model)) detail = PoboTextBlock::singleLine(*m_model.detail(), pillDetailFont(), textWidth);
  const double top = capsule.center().y() - (title.height + detail.height) / 2;
  title.paint(painter, QPointF(textLeft, top), pillTitleFont(), Palette::label().resolve(dark));
  detail.paint(painter, QPointF(textLeft, top + title.height), pillDetailFont(), Palette::secondaryLabel().resolve(dark));

  PoboSurface::paintOutline(painter, shape, this);
}
