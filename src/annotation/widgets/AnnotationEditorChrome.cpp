#include "AnnotationEditorChrome.h"

#include "annotation/AnnotationCanvasViewport.h"
#include "annotation/AnnotationEditorModel.h"
#include "ui/BrandFonts.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kChromeCapsuleHeight = 30;
constexpr qreal kChromeInset = 12;

QPainterPath chromeCapsule(const QRectF &bounds) {
  QPainterPath path;
  path.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  return path;
}

QString lowResolutionText() {
  return LowResolutionPreviewNotice::tr("Low-res preview to save memory - exports stay full quality");
}

}  // namespace

namespace AnnotationEditorChrome {

QString zoomPercentText(const AnnotationCanvasViewport &viewport) {
  if (!viewport.layout) return QStringLiteral("100%");
  const double percent = viewport.layout->displayScale * viewport.scale * 100;
  return QStringLiteral("%1%").arg(qint64(std::round(percent)));
}

bool canZoomIn(const AnnotationCanvasViewport &viewport) {
  return viewport.layout && viewport.scale < 10 / viewport.layout->displayScale;
}

bool canZoomOut(const AnnotationCanvasViewport &viewport) {
  return viewport.layout && viewport.scale > 0.1 / viewport.layout->displayScale;
}

}  // namespace AnnotationEditorChrome

AnnotationZoomControl::AnnotationZoomControl(AnnotationEditorModel &model, QWidget *parent)
    : KitButton(parent), m_model(model), m_menu(new QMenu(this)) {
  setToolTip(tr("Zoom"));
  setFixedHeight(int(kChromeCapsuleHeight));
  m_zoomIn = m_menu->addAction(tr("Zoom In"), [this] { m_model.zoomIn(); });
  m_zoomOut = m_menu->addAction(tr("Zoom Out"), [this] { m_model.zoomOut(); });
  m_menu->addSeparator();
  m_menu->addAction(tr("Fit Canvas"), [this] { m_model.fitCanvas(); });
  m_menu->addSeparator();
  for (const int percent : {50, 100, 200})
    m_menu->addAction(QStringLiteral("%1%").arg(percent), [this, percent] { m_model.setZoomPercent(percent); });
  setAction([this] {
    refresh();
    m_menu->popup(mapToGlobal(QPoint(0, -m_menu->sizeHint().height())));
  });
  connect(&m_model, &AnnotationEditorModel::changed, this, [this](AnnotationEditorModel::Property property) {
    if (property == AnnotationEditorModel::Property::canvasViewport) refresh();
  });
  refresh();
}

void AnnotationZoomControl::refresh() {
  const AnnotationCanvasViewport &viewport = m_model.canvasViewport();
  m_zoomIn->setEnabled(AnnotationEditorChrome::canZoomIn(viewport));
  m_zoomOut->setEnabled(AnnotationEditorChrome::canZoomOut(viewport));
  const QString text = AnnotationEditorChrome::zoomPercentText(viewport);
  if (text == m_text) return;
  m_text = text;
  updateGeometry();
  update();
}

QSize AnnotationZoomControl::sizeHint() const {
  const qreal width = QFontMetricsF(BrandFonts::monospaced(12, QFont::Medium)).horizontalAdvance(m_text);
  return {int(std::ceil(std::max<qreal>(38, width) + 2 * kChromeInset)), int(kChromeCapsuleHeight)};
}

void AnnotationZoomControl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = chromeCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{GlimmoraGlass::Variant::regular, std::nullopt, true}, this);
  painter.setFont(BrandFonts::monospaced(12, QFont::Medium));
  painter.setPen(Palette::label().resolve(this));
  painter.drawText(rect(), Qt::AlignCenter, m_text);
  GlassSurface::paintOutline(painter, shape, this);
}

CropResolutionBadge::CropResolutionBadge(QWidget *parent) : QWidget(parent) {
  setToolTip(tr("Crop size"));
  setFixedHeight(int(kChromeCapsuleHeight));
}

void CropResolutionBadge::setPixelSize(QSize size) {
  const QString text = tr("%1 × %2 px").arg(size.width()).arg(size.height());
  if (text == m_text) return;
  m_text = text;
  updateGeometry();
  update();
}

QSize CropResolutionBadge::sizeHint() const {
  const qreal width = QFontMetricsF(BrandFonts::monospaced(11, QFont::Medium)).horizontalAdvance(m_text);
  return {int(std::ceil(width + 2 * kChromeInset)), int(kChromeCapsuleHeight)};
}

void CropResolutionBadge::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = chromeCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, this);
  painter.setFont(BrandFonts::monospaced(11, QFont::Medium));
  painter.setPen(Palette::secondaryLabel().resolve(this));
  painter.drawText(rect(), Qt::AlignCenter, m_text);
  GlassSurface::paintOutline(painter, shape, this);
}

LowResolutionPreviewNotice::LowResolutionPreviewNotice(qreal diameter, QWidget *parent)
    : KitButton(parent), m_diameter(diameter) {
  setToolTip(tr("Why is this preview low resolution?"));
  setFixedHeight(int(diameter));
  m_expansion = new SpringAnimator(0.0, this);
  connect(m_expansion, &SpringAnimator::valueChanged, this, [this] {
    updateGeometry();
    adjustSize();
    update();
  });
  // A click unfolds or folds along the quick spring (at once under reduced motion).
  setAction([this] {
    m_isExpanded = !m_isExpanded;
    m_expansion->animateTo(m_isExpanded ? 1.0 : 0.0, Animation::morphQuick());
  });
}

void LowResolutionPreviewNotice::setExpanded(bool expanded) {
  if (m_isExpanded == expanded) return;
  m_isExpanded = expanded;
  m_expansion->jumpTo(expanded ? 1.0 : 0.0);
}

double LowResolutionPreviewNotice::expansion() const { return std::clamp(m_expansion->value(), 0.0, 1.0); }

QSize LowResolutionPreviewNotice::sizeHint() const {
  const qreal unfolded = 7 + QFontMetricsF(Font::dsCaption()).horizontalAdvance(lowResolutionText()) + 12;
  return {int(std::ceil(m_diameter + unfolded * expansion())), int(m_diameter)};
}

void LowResolutionPreviewNotice::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = chromeCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{GlimmoraGlass::Variant::regular, std::nullopt, true}, this);
  const QColor ink = Palette::secondaryLabel().resolve(this);
  SymbolImage::paint(painter, QStringLiteral("info.circle.fill"), QPointF(m_diameter / 2, m_diameter / 2), 14, ink,
                     QFont::Medium);
  if (const double shown = expansion(); shown > 0) {
    // The line fades in as the capsule opens and is cut at its edge meanwhile.
    painter.save();
    painter.setClipPath(shape);
    painter.setOpacity(shown);
    painter.setFont(Font::dsCaption());
    painter.setPen(ink);
    painter.drawText(QRectF(m_diameter + 7, 0, QFontMetricsF(Font::dsCaption()).horizontalAdvance(lowResolutionText()) + 12,
                            height()),
                     Qt::AlignVCenter | Qt::AlignLeft, lowResolutionText());
    painter.restore();
  }
  GlassSurface::paintOutline(painter, shape, this);
}
